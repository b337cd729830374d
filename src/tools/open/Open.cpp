/*
 * Starts the screen saver or hands paths and addresses to the desktop's opener. The screen saver
 * is asked for over the session bus first, and xdg-screensaver is run only when that fails. Other
 * arguments are sorted into addresses and files one by one.
 */
#include "tools/open/Open.h"

#include <chrono>

#include "platform/Workspace.h"
#include "platform/linux/SdBus.h"
#include "platform/linux/Spawn.h"

namespace mm::open {

namespace {

constexpr const char* kScreenSaverApp = "ScreenSaverEngine.app";
constexpr std::chrono::seconds kTimeout{5};

bool isAddress(const std::string& text) {
    const size_t colon = text.find("://");
    return colon != std::string::npos && colon > 0 && text.find('/') > colon;
}

}  // namespace

bool activateScreenSaver() {
    platform::host::Bus bus = platform::host::openBus(false);
    if (!bus) return false;
    platform::host::BusError error;
    sd_bus_message* reply = nullptr;
    if (platform::host::sdBus()->call_method(bus.get(), "org.freedesktop.ScreenSaver",
                                             "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver",
                                             "SetActive", error.get(), &reply, "b", 1) < 0)
        return false;
    platform::host::Message owned(reply);
    int activated = 0;
    // A service may reply and still say no; that counts as failure too, so runOpen goes on to the
    // fallback.
    return platform::host::sdBus()->message_read(reply, "b", &activated) >= 0 && activated != 0;
}

int runOpen(const std::vector<std::string>& args, std::ostream& err) {
    if (args.empty()) {
        err << "usage: open -a ScreenSaverEngine.app | open PATH|URL...\n";
        return 1;
    }
    if (args[0] == "-a") {
        if (args.size() != 2 || args[1] != kScreenSaverApp) {
            err << "Unable to find application named '" << (args.size() > 1 ? args[1] : "") << "'\n";
            return 1;
        }
        if (activateScreenSaver()) return 0;
        const auto fallback = platform::host::runProgram({"xdg-screensaver", "activate"}, kTimeout);
        if (fallback && fallback->exitStatus == 0) return 0;
        err << "open: the desktop's screen saver could not be started\n";
        return 1;
    }
    // One failure does not stop the remaining items, but it makes the final status 1.
    int status = 0;
    for (const std::string& item : args) {
        const bool opened =
            isAddress(item) ? platform::workspace().openURL(item) : platform::workspace().openFile(item);
        if (!opened) {
            err << "The file " << item << " could not be opened.\n";
            status = 1;
        }
    }
    return status;
}

}  // namespace mm::open
