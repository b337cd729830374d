#pragma once
// Every text the large-file screen shows.

namespace mm::app::largefilestexts {

inline constexpr const char* kAddButton = "添加";
inline constexpr const char* kDeleteButton = "删除";
inline constexpr const char* kPanelTitle = "选择搜索路径";
inline constexpr const char* kPanelButton = "选择";
inline constexpr const char* kProgressStart = "0%";
inline constexpr const char* kProgressFormat = "%.1f%%";
// Three different colons: full-width while marking, ASCII after a finished scan, ASCII and a blank
// after a stopped one.
inline constexpr const char* kSelectedFormat = "已选择：%d项";
inline constexpr const char* kSelectedAfterScan = "已选择:0项";
inline constexpr const char* kSelectedAfterStop = "已选择: 0项";
inline constexpr const char* kStopButton = "停止";
// The removal confirmation's message.
inline constexpr const char* kConfirmMessage = "确定要删除所选的文件吗？";
// Told after a removal when some marked entries are still on disk.
inline constexpr const char* kRemoveFailedFormat = "%d项无法删除";

inline constexpr const char* kPauseImage = "pause_normal";
inline constexpr const char* kPlayImage = "play_normal";
inline constexpr const char* kOpenFinderImage = "ic_open";
inline constexpr const char* kPreviewImage = "open_icon";

// Column identifiers of the tree, in order.
inline constexpr const char* kColumns[] = {"CheckBox", "Name", "Size", "Path", "OpenFinder", "Pareview"};

}  // namespace mm::app::largefilestexts
