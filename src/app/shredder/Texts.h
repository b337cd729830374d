#pragma once
// Every text the shredder screen and its windows show.

namespace mm::app::shreddertexts {

inline constexpr const char* kEraseButton = "擦除";
inline constexpr const char* kAddButton = "添加";
inline constexpr const char* kCancelButton = "取消";
inline constexpr const char* kContinueButton = "继续";
inline constexpr const char* kStopButton = "停止";
inline constexpr const char* kOkButton = "好的";
inline constexpr const char* kEmptyListButton = "清空列表";
inline constexpr const char* kWindowTitle = "VelmoraMac关键";
inline constexpr const char* kCancelledText = "用户取消了操作。";

// Ours: the texts the confirmation, progress, end and notice views show besides the fixed ones.
inline constexpr const char* kConfirmText = "确定要擦除所选的文件吗？擦除后将无法恢复。";
inline constexpr const char* kMethodCaption = "擦除方式：";
inline constexpr const char* kStoppingText = "正在停止擦除…";
inline constexpr const char* kSuccessText = "所选的文件已擦除。";
inline constexpr const char* kFailureText = "有些文件未能擦除，它们仍留在原处。";
inline constexpr const char* kNtfsTitle = "无法添加";
inline constexpr const char* kNtfsText = "这些文件位于 NTFS 格式的磁盘上，本机只能读取该格式，无法在其上擦除文件。";
inline constexpr const char* kListHint = "已添加 %d 项，选中 %d 项";
inline constexpr const char* kFolderSize = "--";

// The list's column identifiers, in order, and their headers.
inline constexpr const char* kColumns[] = {"CheckBox", "name", "path", "size", "type"};
inline constexpr const char* kColumnTitles[] = {"", "名称", "路径", "大小", "类型"};

inline constexpr const char* kPicture = "shredder@2x.png";

}  // namespace mm::app::shreddertexts
