#pragma once
// The battery's charge and time, read from the power tool's "-g batt" text.
#include <optional>
#include <string>

namespace mm {

struct BatteryTexts {
    std::optional<std::string> batteryB;  // percent, digits only ("85")
    std::optional<std::string> batteryT;  // "剩余4小时32分", "charging", "discharging", "AC attached", "charged", "Mac Mini"
};

// Reads the tool's output into `texts`; what the output does not tell stays as it was.
void parseBatteryInfo(const std::string& output, BatteryTexts& texts);

}  // namespace mm
