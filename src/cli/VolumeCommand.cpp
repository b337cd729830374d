/*
 * Reads or sets the default output's volume through the core volume control, checking the
 * arguments first, then that a device exists, and only then touching the volume.
 */
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "cli/Command.h"
#include "core/monitor/VolumeControl.h"

namespace mm::cli {

namespace {

int usage() {
    std::fprintf(stderr, "usage: mac-manager-cli volume [get | set V]   (V from 0 to 1; below 0.001 mutes)\n");
    return 2;
}

}  // namespace

// volume [get | set V]: the default output's volume, read or set.
int runVolume(const Arguments& args) {
    if (args.empty() || (args.size() == 1 && args[0] == "get")) {
        if (defaultOutputDeviceID() == 0) {
            std::fprintf(stderr, "mac-manager-cli: volume: no output device\n");
            return 1;
        }
        std::printf("%.3f\n", getMasterVolume());
        return 0;
    }
    if (args.size() != 2 || args[0] != "set") return usage();
    char* end = nullptr;
    const double volume = std::strtod(args[1].c_str(), &end);
    // strtod stops at the first character it cannot use, so "0.5x" leaves end on the x. "nan"
    // parses fully and would pass both range comparisons, hence isfinite.
    if (args[1].empty() || *end != '\0' || !std::isfinite(volume) || volume < 0 || volume > 1) return usage();
    if (defaultOutputDeviceID() == 0) {
        std::fprintf(stderr, "mac-manager-cli: volume: no output device\n");
        return 1;
    }
    setMasterVolume(volume);
    return 0;
}

}  // namespace mm::cli
