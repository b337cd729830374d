#pragma once
// Values as the Mac's preferences tool prints them, and values read from its command line.
#include <optional>
#include <string>

#include "core/common/PropertyList.h"

namespace mm::defaults {

// Booleans as 1/0, dates as "2024-01-02 03:04:05 +0000", arrays and dictionaries in the old
// property-list text form, indented by four blanks per level.
std::string printed(const plist::Value& value, int depth = 0);

// The value of `text` for a type flag ("-bool", "-int", ...; "" means a string); nullopt when the text
// is not of that type or the flag is unknown.
std::optional<plist::Value> parsedValue(const std::string& typeFlag, const std::string& text);

// "2024-01-02 03:04:05 +0000" (also "+000", "Z", "T" between date and time) as a date.
std::optional<plist::Date> parsedDate(const std::string& text);

}  // namespace mm::defaults
