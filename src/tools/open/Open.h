#pragma once
// `open -a ScreenSaverEngine.app` starts the desktop's screen saver (the session's
// org.freedesktop.ScreenSaver, else xdg-screensaver); `open PATH|URL...` hands each one to the
// desktop's opener. Other applications are not known here.
#include <ostream>
#include <string>
#include <vector>

namespace mm::open {

// The screen saver through the session bus; false when no service took the request.
bool activateScreenSaver();

// Answers the exit status: 0, or 1 with the reason on `err`.
int runOpen(const std::vector<std::string>& args, std::ostream& err);

}  // namespace mm::open
