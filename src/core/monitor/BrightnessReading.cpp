/*
 * Finds the first brightness level in a listing by stripping the text down until the number stands
 * in front.
 */
#include "core/monitor/BrightnessReading.h"

#include <cmath>
#include <cstdlib>

namespace mm {

std::optional<double> brightnessFromListing(const std::string& listing) {
    static const std::string kWord = "brightness";
    const auto first = listing.find(kWord);
    if (first == std::string::npos) return std::nullopt;
    std::string rest = listing.substr(first);
    // "brightness 0.5\ndisplay 1: brightness 0.75" becomes "0.5display1:0.75", and strtod stops at
    // the "d" with 0.5.
    for (size_t at; (at = rest.find(kWord)) != std::string::npos;) rest.erase(at, kWord.size());
    std::erase_if(rest, [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; });
    char* end = nullptr;
    const double value = std::strtod(rest.c_str(), &end);
    // strtod also accepts "nan" and "inf", which are no level.
    if (end == rest.c_str() || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace mm
