#pragma once
// The power tool's "-g batt" report, made from the kernel's power supplies
// (/sys/class/power_supply through the root prefix) in the Mac's format:
//
//   Now drawing from 'Battery Power'
//    -InternalBattery-0 (id=0)	85%; discharging; 4:32 remaining present: true
//
// with "charging", "charged" or "AC attached" for the state and "(no estimate)" for a time the kernel
// does not tell; a machine without a battery gets the first line alone.
#include <optional>
#include <string>
#include <vector>

namespace mm::pmset {

struct Battery {
    int percent = 0;
    std::string state;               // "discharging", "charging", "charged", "AC attached"
    std::optional<int> minutesLeft;  // to empty while discharging, to full while charging
};

struct PowerState {
    bool onAC = false;
    std::vector<Battery> batteries;
};

PowerState readPowerState();
std::string batteryReport(const PowerState& state);

// The tool's command line: "-g batt" (or "-g ps") prints the report; answers the exit status.
int pmsetMain(const std::vector<std::string>& args);

}  // namespace mm::pmset
