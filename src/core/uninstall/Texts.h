#pragma once
// Texts of the uninstaller's list, as the screen and the command line show them.
namespace mm::uninstalltexts {

// The size of a record whose size has not been measured yet.
inline constexpr const char* kNotMeasured = "0KB";

// The "appname" column's header after the start-up scan, after a group switch, and after a search edit.
inline constexpr const char* kScanDoneHeader = "   应用程序（总数：%d项）";
inline constexpr const char* kApplicationsHeader = "   应用程序（总数：%d 项）";
inline constexpr const char* kItemsSwitchHeader = "   项目（总计：%d 项目）";
inline constexpr const char* kItemsSearchHeader = "   项目（总计：%d 项）";

// The count label: nothing ticked / n ticked of m shown.
inline constexpr const char* kTotalCount = "总共: %d项";
inline constexpr const char* kSelectedCount = "已选择：%s/%d项";

// The end of a removal: everything went, or how many items stayed (and the space freed by the rest).
inline constexpr const char* kRemovedAll =
    "VelmoraMac管家已成功删除所选应用程序和所有相关文件。释放%s磁盘空间。";
inline constexpr const char* kSomeNotRemoved = "有%d项未能删除，其余项目已删除。释放%s磁盘空间。";

// Log line of an item kept because another file system is mounted inside it.
inline constexpr const char* kMountInside = "Not removed, a file system is mounted inside: %s";

}  // namespace mm::uninstalltexts
