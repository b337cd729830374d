#include "core/monitor/BatteryInfo.h"

#include <charconv>
#include <regex>

#include "core/common/Log.h"

namespace mm {

namespace {

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// The percentage and the first "H:MM" after it. (Taking the last time on the line with a greedy gap would
// also cut a two-digit hour down to its last digit: "12:05" read as 2 hours 5 minutes.)
const std::regex& timePattern() {
    static const std::regex pattern(R"((\d+)%.*?(\d+:\d+))");
    return pattern;
}

// getTimeValue:withMatch:
// A time whose figures do not fit a number changes nothing.
void takeTimeValues(const std::smatch& match, BatteryTexts& texts) {
    const std::string time = match[2].str();
    const auto colon = time.find(':');
    int hours = 0;
    int minutes = 0;
    const char* end = time.data() + time.size();
    if (std::from_chars(time.data(), time.data() + colon, hours).ec != std::errc() ||
        std::from_chars(time.data() + colon + 1, end, minutes).ec != std::errc())
        return;
    texts.batteryB = match[1].str();
    texts.batteryT = format("剩余%d小时%d分", hours, minutes);
}

// getTimeValueWithpattern:withStrValue:
void takePercentage(const char* pattern, const std::string& output, BatteryTexts& texts) {
    std::regex compiled;
    try {
        compiled = std::regex(pattern);
    } catch (const std::regex_error& error) {
        logLine(format("Error creating regex: %s", error.what()));
        return;
    }
    std::smatch match;
    if (!std::regex_search(output, match, compiled)) {
        logLine("No match found.");
        return;
    }
    texts.batteryB = match[1].str();
}

}  // namespace

void parseBatteryInfo(const std::string& output, BatteryTexts& texts) {
    if (contains(output, "Now drawing from 'AC Power'") && !contains(output, "%")) {
        texts.batteryB = "100";
        texts.batteryT = "Mac Mini";
        return;
    }
    std::smatch time;
    const bool hasTime = std::regex_search(output, time, timePattern());
    // "charging;" is also found in "discharging;".
    if (contains(output, "charging;")) {
        if (hasTime) {
            takeTimeValues(time, texts);
        } else {
            takePercentage(R"((\d+)%.*?charging; \(no estimate\))", output, texts);
            texts.batteryT = "charging";
            if (contains(output, "discharging;")) {
                takePercentage(R"((\d+)%.*?discharging; \(no estimate\))", output, texts);
                texts.batteryT = "discharging";
            }
        }
    }
    if (contains(output, "AC attached;")) {
        if (hasTime) {
            takeTimeValues(time, texts);
        } else {
            takePercentage(R"((\d+)(?=%))", output, texts);
            texts.batteryT = "AC attached";
        }
    }
    if (contains(output, "charged;")) {
        texts.batteryB = "100";
        texts.batteryT = "charged";
    }
}

}  // namespace mm
