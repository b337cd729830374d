/*
 * Holds the wording of the disk screen as compile-time UTF-8 strings, with no logic of its own.
 * Being inline, each constant has one definition shared by every source that includes the header.
 * Texts with %1 or %2 are templates whose places the caller fills in, so a changed wording has to
 * keep the same numbers.
 */
#pragma once
// Every text the disk screen and its dialogs show.

namespace mm::app::diskstexts {

inline constexpr const char* kInternalDisks = "内部磁盘";
inline constexpr const char* kExternalDisks = "外部磁盘";
inline constexpr const char* kUnknown = "Unknow";
inline constexpr const char* kSizeFormat = "%1 / %2";

inline constexpr const char* kRename = "重命名";
inline constexpr const char* kFormat = "格式化";
inline constexpr const char* kEject = "安全弹出";
inline constexpr const char* kOpen = "打开";
inline constexpr const char* kUnmount = "卸载";
inline constexpr const char* kMount = "装载";
inline constexpr const char* kFirstAid = "急救";

inline constexpr const char* kContinue = "继续";
inline constexpr const char* kCancel = "取消";
inline constexpr const char* kRenameTitle = "重命名";
inline constexpr const char* kRenamePrompt = "输入新的宗卷名称：";

inline constexpr const char* kFormatHeading = "格式化'%1'?";
// Carries its own %1, separate from the one in kFormatHeading, so the name has to be filled into
// both texts.
inline constexpr const char* kFormatWarning = "格式化后，“%1”上的所有数据都将删除，您想格式化吗？";
inline constexpr const char* kFormatNameLabel = "名称：";
inline constexpr const char* kFormatTypeLabel = "格式：";
inline constexpr const char* kFormatting = "正在格式化…";
inline constexpr const char* kOk = "好的";
inline constexpr const char* kFormatDone = "格式化已完成。";
inline constexpr const char* kFormatFailed = "格式化失败：磁盘工具未能抹掉该宗卷，其中的数据未被更改。";

inline constexpr const char* kFirstAidQuestion = "在“%1”上运行急救？";
inline constexpr const char* kRun = "运行";
inline constexpr const char* kVerify = "验证";
inline constexpr const char* kFirstAidTitle = "急救";
inline constexpr const char* kDone = "完成";
inline constexpr const char* kVerdictGood = "急救完成：宗卷“%1”未发现问题。";
inline constexpr const char* kVerdictFailed = "急救未能完成：%1";
// Has no place to fill in: where kVerdictFailed puts a text after the colon, this one sends the
// user to the output above, so it fits a failure that comes without a message.
inline constexpr const char* kVerdictFailedPlain = "急救未能完成，请查看以上输出。";

// What the user is told when the disk tool refused an operation; the list stays as it was.
inline constexpr const char* kRenameFailed = "无法将“%1”重命名为“%2”。";
inline constexpr const char* kMountFailed = "无法装载“%1”。";
inline constexpr const char* kUnmountFailed = "无法卸载“%1”，它可能正在使用中。";
inline constexpr const char* kEjectFailed = "无法弹出“%1”，它可能正在使用中。";
inline constexpr const char* kOpenFailed = "无法打开“%1”。";
inline constexpr const char* kVolumeChanged = "磁盘列表已变化，请重新选择要格式化的宗卷。";

}  // namespace mm::app::diskstexts
