/*
 * Lists the brightness of the displays or sets that of the first one, through the platform's
 * backlight. Both ways check for an empty display list first and return 1 with a complaint.
 */
#include "tools/brightness/BrightnessTool.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/Backlight.h"

namespace mm::brightness {

namespace {

int usage() {
    std::fputs("usage: brightness -l | brightness VALUE (0 to 1)\n", stderr);
    return 1;
}

// Complaints never carry the word the callers look for in the listing, so one is never read as a value.
int noDisplay() {
    std::fputs("no display with an adjustable backlight\n", stderr);
    return 1;
}

}  // namespace

int brightnessMain(const std::vector<std::string>& args) {
    if (args.size() != 1) return usage();
    auto& backlight = platform::backlight();
    if (args[0] == "-l") {
        const auto displays = backlight.displays();
        if (displays.empty()) return noDisplay();
        for (size_t i = 0; i < displays.size(); ++i)
            std::printf("display %zu: brightness %f\n", i, displays[i].brightness);
        return 0;
    }
    char* end = nullptr;
    const double value = std::strtod(args[0].c_str(), &end);
    // `0.5x` leaves `end` at the x and is refused. An empty argument needs its own test because
    // `end` then already points at the terminator. strtod also accepts `nan` and `inf`, which
    // clamp could not make sensible.
    if (args[0].empty() || *end != '\0' || !std::isfinite(value)) return usage();
    if (backlight.displays().empty()) return noDisplay();
    if (!backlight.setBrightness(0, std::clamp(value, 0.0, 1.0))) {
        std::fputs("the display did not take the new level\n", stderr);
        return 1;
    }
    return 0;
}

}  // namespace mm::brightness
