/*
 * Maps two fixed scripts to a colour scheme and sets it by running gsettings. Nothing is
 * interpreted: a script that differs from both is refused before a program is started.
 */
#include "tools/osascript/Osascript.h"

#include <chrono>

#include "platform/linux/Spawn.h"

namespace mm::osascript {

namespace {

constexpr const char* kPrefix = "tell application \"System Events\" to tell appearance preferences to set dark mode to ";
constexpr std::chrono::seconds kTimeout{5};

}  // namespace

// Compares the whole text, so even an extra space or a trailing newline gives nullopt.
std::optional<std::string> colorSchemeFor(const std::string& script) {
    if (script == std::string(kPrefix) + "true") return "prefer-dark";
    if (script == std::string(kPrefix) + "false") return "default";
    return std::nullopt;
}

int runOsascript(const std::vector<std::string>& args, std::ostream& err) {
    if (args.size() != 2 || args[0] != "-e") {
        err << "usage: osascript -e SCRIPT\n";
        return 1;
    }
    const auto scheme = colorSchemeFor(args[1]);
    if (!scheme) {
        err << "osascript: execution error: this script cannot be run here: " << args[1] << "\n";
        return 1;
    }
    const auto set = platform::host::runProgram(
        {"gsettings", "set", "org.gnome.desktop.interface", "color-scheme", *scheme}, kTimeout);
    // No result from the run and a non-zero exit status are reported alike.
    if (!set || set->exitStatus != 0) {
        err << "osascript: execution error: the desktop's colour scheme could not be set\n";
        return 1;
    }
    return 0;
}

}  // namespace mm::osascript
