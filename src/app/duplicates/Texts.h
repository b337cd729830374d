#pragma once
// Every text the duplicate screen shows.
namespace mm::app::duplicatetexts {

inline constexpr const char* kAddButton = "添加";
inline constexpr const char* kPanelTitle = "选择搜索路径";
inline constexpr const char* kPanelChoose = "选择";
inline constexpr const char* kDeleteButton = "删除";
inline constexpr const char* kOK = "好的";
inline constexpr const char* kCancel = "取消";
inline constexpr const char* kMarkEveryCopy = "您确定要删除所有重复文件吗？";
inline constexpr const char* kAdminRightsAlert = "某些需要管理员权限的文件无法删除！";
inline constexpr const char* kOpen = "打开";
inline constexpr const char* kShowInFolder = "在文件夹中显示";
// Title: "in %@ there are %lu files", "%@ files marked in all", joined as "%@, %@.".
inline constexpr const char* kTitleFiles = "“%1”中有%2个文件";
inline constexpr const char* kTitleMarked = "在全部中选择了%1个文件";
inline constexpr const char* kTitleJoin = "%1, %2.";
// Names of the category filter's segments 1 to 6 as the title uses them.
inline constexpr const char* kSegmentNames[] = {"",         "Documents", "Videos", "Music",
                                                "Archives", "Pictures",  "Others"};
// Label of segment 0 (all groups) in the filter.
inline constexpr const char* kAllSegment = "全部";
// Texts of our own for the start and progress views and the confirmation window.
inline constexpr const char* kSearchButton = "开始扫描";
inline constexpr const char* kStopButton = "停止";
inline constexpr const char* kBackButton = "返回";
inline constexpr const char* kConfirmRemoval = "确定要删除选中的重复文件吗？";
// Column titles of the list.
inline constexpr const char* kColumnName = "名称";
inline constexpr const char* kColumnCount = "已选";
inline constexpr const char* kColumnSize = "大小";
inline constexpr const char* kColumnDate = "修改日期";

}  // namespace mm::app::duplicatetexts
