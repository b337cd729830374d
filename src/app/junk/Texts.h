/*
 * Holds the Chinese wording of the junk screen and its access window as UTF-8 C strings, which the
 * widgets turn into QString with fromUtf8. Entries with % marks are printf-style formats, so their
 * marks must match the arguments in type and order.
 */
#pragma once
// Texts of the junk cleaning screen.
#include "core/junk/Texts.h"

namespace mm::app::junktexts {

inline constexpr const char* kModuleTitle = "垃圾清理";
inline constexpr const char* kStartSubtitle =
    "扫描系统、应用程序、邮件附件、废纸篓和Xcode中的垃圾文件，释放磁盘空间。";
inline constexpr const char* kScanButton = "扫描";
inline constexpr const char* kStopButton = "停止";
inline constexpr const char* kCleanButton = "清理";
inline constexpr const char* kBackHomeButton = "返回";
inline constexpr const char* kBackToDetailButton = "返回";
inline constexpr const char* kDetailButton = "查看详情";
inline constexpr const char* kScanning = "正在扫描...";
inline constexpr const char* kRowCleaning = "清理中...";
inline constexpr const char* kCompleted = "清理完成";
inline constexpr const char* kNameColumn = "名称";
inline constexpr const char* kSizeColumn = "大小";

inline constexpr const char* kTotalFormat = "%s垃圾被将被清理";
inline constexpr const char* kCleaningWait = "清理垃圾文件，请稍候...";
// Shares the core's wording instead of repeating it. The path starts at the global namespace
// because a bare junktexts would mean this namespace here.
inline constexpr const char* kCleanedFormat = ::mm::junktexts::kCleanedFormat;
// The count comes first as an int, then the size as a C string: 3 and "1.50 MB" give
// "已选择3项，大小：1.50 MB".
inline constexpr const char* kSelectedFormat = "已选择%d项，大小：%s";
inline constexpr const char* kZeroSize = "0.00 KB";

// The Full Disk Access window.
inline constexpr const char* kAccessTitle = "需要完全磁盘访问权限";
inline constexpr const char* kAccessExplanation =
    "为了扫描其他应用程序的缓存、邮件附件和系统缓存，请在系统设置的“隐私与安全性”中为本应用打开“完全磁盘访问"
    "权限”。"
    "关闭此窗口后扫描将继续，受保护的位置不会出现在结果中。";
inline constexpr const char* kAccessOpenSettings = "打开系统设置";
inline constexpr const char* kAccessClose = "关闭";
// openSetView() passes this on whole; the part after the question mark selects the Full Disk
// Access list.
inline constexpr const char* kAccessSettingsURL =
    "x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles";

}  // namespace mm::app::junktexts
