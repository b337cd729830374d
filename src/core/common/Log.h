#pragma once
// The one logging function of the system: one line on standard error per call, at a level. Lines about
// single files or entries are debug lines, written only when asked (MM_LOG=debug, or the command line's
// --verbose); the rest are written always.
#include <string>
#include <string_view>

namespace mm {

enum class LogLevel { Debug, Info };

void logLine(LogLevel level, std::string_view line);
inline void logLine(std::string_view line) {
    logLine(LogLevel::Info, line);
}
inline void logDebug(std::string_view line) {
    logLine(LogLevel::Debug, line);
}
// Whether debug lines are written (MM_LOG=debug when first asked, or setDebugLogging).
bool debugLogging();
void setDebugLogging(bool on);

// printf-style formatting into a std::string (used for the quoted log texts and labels).
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace mm
