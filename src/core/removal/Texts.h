/*
 * Message templates for the log, filled in printf style: the caller's arguments must match the
 * placeholders in number, order and type.
 */
#pragma once
// Log lines of the removers and runners.
namespace mm::removaltexts {

inline constexpr const char* kSetDeletableFailed = "Set deletable attributed failed: %s";
inline constexpr const char* kSharedCopyRightsFailed = "Copy Rights failed: %d";
inline constexpr const char* kExecutorCopyRightsFailed = "Copy Rights Unsuccessful: %d";
inline constexpr const char* kAllocAuthorizationFailed = "Alloc authorization failed!!!";
inline constexpr const char* kCleanByAuthorizationFailed = "Clean file by authorization failed: %s";
inline constexpr const char* kNoPrivateFolder = "No folder of our own in %s; command output goes there";
// Takes the length first, as an int, then the command text; swapped arguments would not fit %d and
// %s.
inline constexpr const char* kCommandLineTooLong = "Command line of %d bytes is too long; not run: %s";

}  // namespace mm::removaltexts
