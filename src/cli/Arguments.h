#pragma once
// What every command of mac-manager-cli shares: its messages on standard error, all in one form
// ("mac-manager-cli: PATH: reason"), its exit statuses, and the reading of option values.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace mm::cli {

inline constexpr const char* kProgram = "mac-manager-cli";

enum ExitStatus : int {
    kExitDone = 0,
    kExitTrouble = 1,  // something could not be read or removed; the rest was still done
    kExitUsage = 2,    // the command line itself is wrong
};

// "mac-manager-cli: PATH: reason" on standard error.
void reportPathError(const std::string& path, std::string_view reason);
// The same with the system's text for `error` (an errno value).
void reportPathError(const std::string& path, int error);
// "mac-manager-cli: message" and then the usage on standard error; answers kExitUsage.
int usageError(std::string_view message, std::string_view usage);

// The value of an option that counts something: a positive decimal number, nothing else.
std::optional<size_t> positiveNumber(std::string_view text);

}  // namespace mm::cli
