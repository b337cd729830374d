/*
 * Reads the kernel's power supply folders and formats them as a battery report. Supplies are
 * sorted into batteries and other sources first, because a battery's state can depend on whether
 * an adapter is online. Each battery's remaining time comes from the first source that gives a
 * usable figure. Files that are missing or unreadable become empty or absent values rather than
 * errors.
 */
#include "tools/pmset/PowerReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/Environment.h"

namespace mm::pmset {

namespace {

namespace fs = std::filesystem;

// The first line without trailing blanks; a missing file gives "", which matches none of the words
// compared here.
std::string word(const fs::path& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    return line;
}

std::optional<double> number(const fs::path& path) {
    std::ifstream in(path);
    double value = 0;
    if (!(in >> value) || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Hours as whole minutes; none for a figure that is missing, zero or absurd.
std::optional<int> minutes(std::optional<double> amount, std::optional<double> rate) {
    // Refusing a rate of zero also guards the division below. An amount of 30000000 at a rate of
    // 10000000 is 3 hours, so 180 minutes.
    if (!amount || !rate || *rate <= 0 || *amount < 0) return std::nullopt;
    const double hours = *amount / *rate;
    // A nearly idle battery has a tiny rate and would otherwise show an endless time.
    if (hours > 99) return std::nullopt;
    return static_cast<int>(std::lround(hours * 60));
}

std::optional<int> secondsAsMinutes(const fs::path& path) {
    const auto seconds = number(path);
    if (!seconds || *seconds <= 0) return std::nullopt;
    return static_cast<int>(std::lround(*seconds / 60));
}

// Time to empty (or to full while charging): the kernel's own estimate, else energy (µWh) over power
// (µW), else charge (µAh) over current (µA).
std::optional<int> timeLeft(const fs::path& supply, bool charging) {
    // A kernel figure of zero or less counts as no answer, so the calculation below gets its turn.
    if (auto told = secondsAsMinutes(supply / (charging ? "time_to_full_now" : "time_to_empty_now"))) return told;
    const auto left = [&](const char* now, const char* full, const char* rate) -> std::optional<int> {
        auto level = number(supply / now);
        // While charging, the amount is what is still missing: full 50, now 30 and rate 10 give 2
        // hours. A level above full turns negative, which minutes() refuses.
        if (charging) {
            const auto top = number(supply / full);
            level = level && top ? std::optional<double>(*top - *level) : std::nullopt;
        }
        auto flow = number(supply / rate);
        // Some drivers report the flow as negative while discharging; only its size matters here.
        if (flow) flow = std::fabs(*flow);
        return minutes(level, flow);
    };
    if (auto byEnergy = left("energy_now", "energy_full", "power_now")) return byEnergy;
    return left("charge_now", "charge_full", "current_now");
}

Battery readBattery(const fs::path& supply, bool acOnline) {
    Battery battery;
    // A missing capacity reads as 0, and a figure outside 0 to 100 is clamped.
    battery.percent = static_cast<int>(std::clamp(number(supply / "capacity").value_or(0), 0.0, 100.0));
    const std::string status = word(supply / "status");
    if (status == "Full") {
        battery.state = "charged";
        battery.minutesLeft = 0;
    } else if (status == "Charging") {
        battery.state = "charging";
        // Only a charging battery is timed towards full; the discharging branch below times it
        // towards empty.
        battery.minutesLeft = timeLeft(supply, true);
    } else if (status == "Discharging" || !acOnline) {
        // With no adapter online, an unknown status is also taken as discharging.
        battery.state = "discharging";
        battery.minutesLeft = timeLeft(supply, false);
    } else {
        battery.state = "AC attached";  // "Not charging" (held below full) or unknown, on the adapter
    }
    return battery;
}

}  // namespace

PowerState readPowerState() {
    PowerState state;
    std::vector<fs::path> batteries;
    std::vector<fs::path> supplies;
    std::error_code error;
    for (fs::directory_iterator it(platform::environment().systemPath("/sys/class/power_supply"), error), end;
         !error && it != end; it.increment(error))
        supplies.push_back(it->path());
    // Directory order is not fixed; sorting keeps the battery numbers in the report the same from
    // run to run.
    std::sort(supplies.begin(), supplies.end());
    for (const fs::path& supply : supplies) {
        const std::string type = word(supply / "type");
        if (type == "Battery") {
            // A mouse's or a headset's battery is not the machine's.
            if (word(supply / "scope") == "Device" || word(supply / "present") == "0") continue;
            batteries.push_back(supply);
        } else if (number(supply / "online").value_or(0) > 0) {
            state.onAC = true;
        }
    }
    // A second pass, since an adapter may sort after a battery and onAC must be known first.
    for (const fs::path& supply : batteries) {
        state.batteries.push_back(readBattery(supply, state.onAC));
        // A battery that is not discharging implies outside power, even when no supply said it was
        // online. The batteries after it are then read with that knowledge.
        if (state.batteries.back().state != "discharging") state.onAC = true;
    }
    if (state.batteries.empty()) state.onAC = true;
    return state;
}

std::string batteryReport(const PowerState& state) {
    std::string report = state.onAC ? "Now drawing from 'AC Power'\n" : "Now drawing from 'Battery Power'\n";
    for (size_t i = 0; i < state.batteries.size(); ++i) {
        const Battery& battery = state.batteries[i];
        char time[32] = "(no estimate)";
        // 272 minutes become "4:32 remaining", and 65 become "1:05 remaining".
        if (battery.minutesLeft)
            std::snprintf(time, sizeof time, "%d:%02d remaining", *battery.minutesLeft / 60, *battery.minutesLeft % 60);
        char line[160];
        std::snprintf(line, sizeof line, " -InternalBattery-%zu (id=%zu)\t%d%%; %s; %s present: true\n", i, i,
                      battery.percent, battery.state.c_str(), time);
        report += line;
    }
    return report;
}

int pmsetMain(const std::vector<std::string>& args) {
    if (args.size() == 2 && args[0] == "-g" && (args[1] == "batt" || args[1] == "ps")) {
        std::fputs(batteryReport(readPowerState()).c_str(), stdout);
        return 0;
    }
    std::fputs("usage: pmset -g batt\n", stderr);
    return 1;
}

}  // namespace mm::pmset
