#pragma once
// Every text the uninstaller's screens show (the list's header and count texts are in
// core/uninstall/Texts.h, shared with the command line).
namespace mm::app::uninstalltexts {

// The list screen.
inline constexpr const char* kGroupTitles[] = {"应用程序", "小部件", "插件"};
inline constexpr const char* kRefreshButton = "刷新";
inline constexpr const char* kSearchPlaceholder = "搜索";
inline constexpr const char* kUninstallButton = "卸载";
// Column identifiers in order, and the titles of the columns other than "appname".
inline constexpr const char* kColumns[] = {"CheckBox", "appname",  "version",  "Size",
                                           "system",   "bundleID", "uninstall"};
inline constexpr const char* kColumnTitles[] = {"", "", "版本", "大小", "系统", "包标识", "卸载"};
inline constexpr const char* kUninstallCellImage = "cell_uninstall";
inline constexpr const char* kUninstallCellHoverImage = "cell_uninstall_hover";
// While the related files of the chosen bundles are looked for.
inline constexpr const char* kExpanding = "正在查找相关文件…";
inline constexpr const char* kCancelButton = "取消";

// The review window.
inline constexpr const char* kReviewTitle = "卸载应用程序";
inline constexpr const char* kReviewColumns[] = {"CheckBox", "Name", "Size"};
inline constexpr const char* kReviewColumnTitles[] = {"", "名称", "大小"};
// After the name of an entry that only begins like the bundle's name.
inline constexpr const char* kLooseMatch = "（名称相近，可能属于其他程序）";

// The progress window.
inline constexpr const char* kProgressTitle = "正在卸载";
inline constexpr const char* kOkButton = "好的";
inline constexpr const char* kStopButton = "停止";
inline constexpr const char* kNotRemovedTitle = "以下项目未能删除：";

}  // namespace mm::app::uninstalltexts
