#pragma once
// The display brightness tool: "-l" lists "display N: brightness 0.750000" per display with a
// backlight; a single number from 0 to 1 sets the first display.
#include <string>
#include <vector>

namespace mm::brightness {

// Answers the exit status; the listing goes to standard output, complaints to standard error.
int brightnessMain(const std::vector<std::string>& args);

}  // namespace mm::brightness
