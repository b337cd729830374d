#pragma once
// The shredder's log lines, outcome words, preference keys and erase-method names.

namespace mm::shreddertexts {

inline constexpr const char* kItemLog = "-------::%s";
inline constexpr const char* kRemovedLog = "rm file sec %s";
inline constexpr const char* kRemoveFailedLog = "rm file fail %s";
inline constexpr const char* kNoPermissionLog = "--没有权限--------%s";
inline constexpr const char* kRunOutcomeLog = "----%s";
inline constexpr const char* kNoToolLog = "cannot start the erase tool for %s: %s";

// The runner's verdicts, and the outcomes the screen gives a chosen entry after the run.
inline constexpr const char* kSuccess = "Success";
inline constexpr const char* kFail = "Fail";
inline constexpr const char* kErased = "Erased";
inline constexpr const char* kFailed = "Failed";

inline constexpr const char* kEraserTimesKey = "EraserTimes";
inline constexpr const char* kEraserTimesTagKey = "EraserTimesTag";
inline constexpr const char* kEraserToolName = "srm";

inline constexpr const char* kFolderType = "Folder";

}  // namespace mm::shreddertexts
