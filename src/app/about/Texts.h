/*
 * Holds the UTF-8 literals that the windows convert with fromUtf8 or fill in at run time by
 * replacing a placeholder.
 */
#pragma once
// Every text of the update window and the about window.
namespace mm::app::texts {

inline constexpr const char* kClose = "关闭";
inline constexpr const char* kCheckUpdateTitle = "检查更新";
inline constexpr const char* kChecking = "正在检查更新，请稍候…";
inline constexpr const char* kNoNetwork = "无法连接到网络，请检查网络连接后重试。";
inline constexpr const char* kNoUpdate = "当前已是最新版本。";
// The placeholder is found by plain text search and just its first occurrence is replaced, so a
// reworded text has to keep "%@" exactly once.
inline constexpr const char* kNewVersionFormat = "新版本%@:";
inline constexpr const char* kReleasedFormat = "%@已经发布。";
inline constexpr const char* kChangeLineFormat = "%d.%@";
inline constexpr const char* kUpdateNow = "立即下载";

inline constexpr const char* kAboutTitle = "关于";
inline constexpr const char* kAboutProductName = "VelmoraMac管家";
inline constexpr const char* kAboutVersion = "版本 1.2.0";
inline constexpr const char* kAboutIntroduction =
    "一站式的 Mac 维护工具：垃圾清理、软件卸载、重复文件与大文件清理、文件擦除、启动项与磁盘管理，"
    "让您的 Mac 保持轻快。";
inline constexpr const char* kAboutRights = "Copyright © Velmora Software. 保留所有权利。";
inline constexpr const char* kAboutProductPage = "访问产品主页";

}  // namespace mm::app::texts
