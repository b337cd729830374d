#pragma once
// The one logging function of the system: one line on standard error per call.
#include <string>
#include <string_view>

namespace mm {

void logLine(std::string_view line);

// printf-style formatting into a std::string (used for the quoted log texts and labels).
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace mm
