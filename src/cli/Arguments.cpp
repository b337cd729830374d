/*
 * Formats the messages the commands put on standard error and reads counting options; the errno
 * overload turns its code into text and hands it to the other, so both print one form.
 */
#include "cli/Arguments.h"

#include <charconv>
#include <cstdio>
#include <cstring>

namespace mm::cli {

void reportPathError(const std::string& path, std::string_view reason) {
    std::fprintf(stderr, "%s: %s: %.*s\n", kProgram, path.c_str(), static_cast<int>(reason.size()),
                 reason.data());
}

void reportPathError(const std::string& path, int error) {
    reportPathError(path, std::strerror(error));
}

int usageError(std::string_view message, std::string_view usage) {
    if (!message.empty()) {
        std::fprintf(stderr, "%s: %.*s\n", kProgram, static_cast<int>(message.size()), message.data());
    }
    std::fprintf(stderr, "%.*s", static_cast<int>(usage.size()), usage.data());
    return kExitUsage;
}

std::optional<size_t> positiveNumber(std::string_view text) {
    size_t value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    // The test on at refuses trailing characters: "12k" parses as 12 but stops before the end.
    if (text.empty() || error != std::errc() || at != end || value == 0) return std::nullopt;
    return value;
}

}  // namespace mm::cli
