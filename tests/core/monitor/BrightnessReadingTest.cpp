/*
 * Runs display listings through brightnessFromListing and expects the level of the first line that
 * carries one, or an empty optional.
 */
#include <gtest/gtest.h>

#include "core/monitor/BrightnessReading.h"

namespace mm {
namespace {

TEST(BrightnessReadingTest, TheFirstDisplaysLevelIsReadAndTextsWithoutOneAreNoLevel) {
    struct Case {
        const char* listing;
        std::optional<double> level;
    };
    // The third listing's first line has no level and is passed over. The last one mentions
    // brightness and a display but gives no level.
    const Case cases[] = {
        {"display 0: brightness 0.750000\n", 0.75},
        {"display 0: brightness 0.750000\ndisplay 1: brightness 0.200000\n", 0.75},
        {"display 0: main, active, awake, online, built-in\ndisplay 0: brightness 1.000000\n", 1.0},
        {"no display with an adjustable backlight\n", std::nullopt},
        {"", std::nullopt},
        {"brightness: failed to get brightness of display 0x1\n", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(brightnessFromListing(c.listing), c.level) << c.listing;
}

}  // namespace
}  // namespace mm
