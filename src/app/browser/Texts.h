/*
 * Keeps the wording and picture names as inline constants, so that sources including this header
 * share one definition of each and a text is changed in one place.
 */
#pragma once
// Every text the browser cleaner's screens show.
namespace mm::app::browsertexts {

// Plain literals, not u8 ones: in C++20 a u8 literal consists of char8_t and could not initialise
// a const char*. Users turn the bytes into a QString with fromUtf8.
inline constexpr const char* kScanButton = "扫描";
inline constexpr const char* kCleanButton = "清理";
inline constexpr const char* kBackButton = "返回";
inline constexpr const char* kCancelButton = "取消";
inline constexpr const char* kCloseButton = "关闭";

// Our own static texts.
inline constexpr const char* kScanTitle = "浏览器隐私清理";
inline constexpr const char* kScanHint = "清除 Safari、Google Chrome、Firefox 和 Opera 的浏览历史、下载历史、Cookies、缓存和已储存的密码";
inline constexpr const char* kBusyText = "正在扫描浏览器…";
inline constexpr const char* kCleaningText = "正在清理…";
inline constexpr const char* kBrowserColumn = "浏览器";
inline constexpr const char* kItemColumn = "项目";
inline constexpr const char* kSizeColumn = "大小";
inline constexpr const char* kCloseWindowTitle = "提示";
inline constexpr const char* kSafariNoticeTitle = "无法清理 Safari";
// The two literals are joined into one string with nothing between them.
inline constexpr const char* kSafariNotice =
    "本程序没有写入 Safari 资料文件夹的权限，Safari 的项目这次不会被清理。"
    "请在“系统设置 > 隐私与安全性 > 完全磁盘访问权限”中允许本程序，然后重新清理。";
inline constexpr const char* kOkButton = "好";
inline constexpr const char* kLearnMoreButton = "了解详情";
// The product information key of the page the notice's second button opens.
inline constexpr const char* kSafariHelpLinkKey = "OnlineHelp";

// Pictures.
inline constexpr const char* kModulePicture = "internet@2x.png";
inline constexpr const char* kBrowserFallbackPicture = "ic_internet@2x.png";

}  // namespace mm::app::browsertexts
