#pragma once
// The brightness tool's "-l" listing read back into the first display's level.
#include <optional>
#include <string>

namespace mm {

// From the first "brightness" on, with every "brightness", blank and line break taken out, the leading
// number ("display 0: brightness 0.750000" → 0.75). nullopt when the text has no "brightness" or no
// number follows it (an error text): the caller then keeps what it shows.
std::optional<double> brightnessFromListing(const std::string& listing);

}  // namespace mm
