#pragma once
// `osascript -e SCRIPT`: of AppleScript only the two lines that switch the appearance are understood;
// they set the desktop's colour scheme (GNOME's "prefer-dark" or "default"). Any other script fails.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace mm::osascript {

// The colour scheme a script asks for; nullopt for a script that is not one of the two.
std::optional<std::string> colorSchemeFor(const std::string& script);

// Answers the exit status: 0, or 1 with an error line on `err`.
int runOsascript(const std::vector<std::string>& args, std::ostream& err);

}  // namespace mm::osascript
