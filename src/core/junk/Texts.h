#pragma once
// Texts of the junk scanner: category titles, descriptions, icon names and log lines.
namespace mm::junktexts {

inline constexpr int kCategoryCount = 5;
inline constexpr int kTrashCategory = 3;

inline constexpr const char* kCategoryTitles[kCategoryCount] = {"系统垃圾", "应用程序垃圾", "电子邮件附件",
                                                                "废纸篓", "Xcode垃圾文件"};
inline constexpr const char* kCategoryDescriptions[kCategoryCount] = {
    "删除所有系统垃圾文件、无用的临时文件/缓存/日志等。", "删除应用程序产生的垃圾文件。",
    "删除无用的电子邮件附件。", "清空废纸篓。", "删除Xcode的垃圾文件。"};
inline constexpr const char* kCategoryIcons[kCategoryCount] = {
    "icon_system@2x.png", "icon_app@2x.png", "icon_email@2x.png", "icon_trash@2x.png", "ic_xcode@2x.png"};

// The result line of a clean, "cleaned %@ of junk files from your Mac" (the screen's and the command's).
inline constexpr const char* kCleanedFormat = "已经从您的Mac中清理%s垃圾文件。";

inline constexpr const char* kErrorReadingDirectory = "Error reading directory: %s";
inline constexpr const char* kCouldNotReadMountTable = "Could not read the mount table %s";

}  // namespace mm::junktexts
