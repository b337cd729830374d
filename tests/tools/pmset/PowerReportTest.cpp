/*
 * Builds a small power_supply tree in a temporary folder, turns it into a battery report and feeds
 * that report to the battery reader, so the writer and the parser are held to the same text. The
 * table drives this inside the test process through a fake environment. Its first row is then used
 * again for the built program, which is a process of its own and is given the folder through
 * MM_ROOT.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/monitor/BatteryInfo.h"
#include "core/monitor/ToolProcess.h"
#include "platform/fake/FakeEnvironment.h"
#include "support/TempFolder.h"
#include "tools/pmset/PowerReport.h"

namespace mm::pmset {
namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// One tree of supply files with the exact report it must give and the two texts the reader must
// draw from that report.
struct Case {
    const char* what;
    Files files;  // below sys/class/power_supply
    const char* report;
    const char* charge;  // the texts the battery reader makes of the report
    const char* time;
};

// Times come from different files. Energy over power: 45300000 / 10000000 is 4.53 hours, rounded
// to 4:32. The kernel's seconds: 43500 / 60 is 725 minutes, or 12:05. Charging counts what is
// still to be filled: (4000000 - 2000000) / 1000000 is 2:00. A current of 0 gives no estimate.
// BAT1 is still reported as InternalBattery-0, and without a system battery the report ends after
// its first line.
const Case kCases[] = {
    {"discharging, energy over power",
     {{"AC/type", "Mains"}, {"AC/online", "0"}, {"BAT0/type", "Battery"}, {"BAT0/status", "Discharging"},
      {"BAT0/capacity", "85"}, {"BAT0/energy_now", "45300000"}, {"BAT0/power_now", "10000000"}},
     "Now drawing from 'Battery Power'\n -InternalBattery-0 (id=0)\t85%; discharging; 4:32 remaining present: true\n",
     "85", "剩余4小时32分"},
    {"discharging past ten hours, the kernel's own estimate",
     {{"BAT1/type", "Battery"}, {"BAT1/status", "Discharging"}, {"BAT1/capacity", "97"},
      {"BAT1/time_to_empty_now", "43500"}},
     "Now drawing from 'Battery Power'\n -InternalBattery-0 (id=0)\t97%; discharging; 12:05 remaining present: true\n",
     "97", "剩余12小时5分"},
    {"charging without an estimate",
     {{"AC/type", "Mains"}, {"AC/online", "1"}, {"BAT0/type", "Battery"}, {"BAT0/status", "Charging"},
      {"BAT0/capacity", "85"}, {"BAT0/charge_now", "3000000"}, {"BAT0/current_now", "0"}},
     "Now drawing from 'AC Power'\n -InternalBattery-0 (id=0)\t85%; charging; (no estimate) present: true\n", "85",
     "charging"},
    {"charging, charge to full over current",
     {{"AC/type", "Mains"}, {"AC/online", "1"}, {"BAT0/type", "Battery"}, {"BAT0/status", "Charging"},
      {"BAT0/capacity", "50"}, {"BAT0/charge_now", "2000000"}, {"BAT0/charge_full", "4000000"},
      {"BAT0/current_now", "1000000"}},
     "Now drawing from 'AC Power'\n -InternalBattery-0 (id=0)\t50%; charging; 2:00 remaining present: true\n", "50",
     "剩余2小时0分"},
    {"full",
     {{"AC/type", "Mains"}, {"AC/online", "1"}, {"BAT0/type", "Battery"}, {"BAT0/status", "Full"},
      {"BAT0/capacity", "100"}},
     "Now drawing from 'AC Power'\n -InternalBattery-0 (id=0)\t100%; charged; 0:00 remaining present: true\n", "100",
     "charged"},
    {"held below full on the adapter",
     {{"AC/type", "Mains"}, {"AC/online", "1"}, {"BAT0/type", "Battery"}, {"BAT0/status", "Not charging"},
      {"BAT0/capacity", "80"}},
     "Now drawing from 'AC Power'\n -InternalBattery-0 (id=0)\t80%; AC attached; (no estimate) present: true\n", "80",
     "AC attached"},
    {"AC with no battery, a mouse's battery not counted",
     {{"AC/type", "Mains"}, {"AC/online", "1"}, {"hidpp_battery_0/type", "Battery"},
      {"hidpp_battery_0/scope", "Device"}, {"hidpp_battery_0/capacity", "30"}},
     "Now drawing from 'AC Power'\n", "100", "Mac Mini"},
    {"nothing at all", {}, "Now drawing from 'AC Power'\n", "100", "Mac Mini"},
};

TEST(PowerReportTest, PowerSuppliesReadAsTheMacsReportAndTheBatteryReaderUnderstandsIt) {
    for (const Case& c : kCases) {
        testing::TempFolder root;
        // Made explicitly because the last row has no files that would bring the folder into
        // being.
        root.folder("sys/class/power_supply");
        // The added newline imitates the kernel's own files, so the reader has to cope with it
        // when comparing words such as Battery.
        for (const auto& [file, text] : c.files) root.write("sys/class/power_supply/" + file, text + "\n");
        platform::ScopedFakeEnvironment env;
        // Must be set before readPowerState, which would otherwise not look in this row's tree.
        env->root = root.path();
        const std::string report = batteryReport(readPowerState());
        EXPECT_EQ(report, c.report) << c.what;
        BatteryTexts texts;
        parseBatteryInfo(report, texts);
        EXPECT_EQ(texts.batteryB.value_or("<none>"), c.charge) << c.what;
        EXPECT_EQ(texts.batteryT.value_or("<none>"), c.time) << c.what;
    }
}

TEST(PowerReportTest, TheProgramAnswersGBattAndRefusesWhatItDoesNotKnow) {
    testing::TempFolder root;
    for (const auto& [file, text] : kCases[0].files) root.write("sys/class/power_supply/" + file, text + "\n");
    ::setenv("MM_ROOT", root.path().c_str(), 1);
    const std::string program = std::string(MM_BIN_DIR) + "/resources/pmset";
    EXPECT_EQ(runToolOutput(program, {"-g", "batt"}, false), kCases[0].report);
    // An unknown word after -g must give the usage line and no report, even though the tree holds
    // a battery.
    EXPECT_EQ(runToolOutput(program, {"-g", "therm"}, true), "usage: pmset -g batt\n");
    ::unsetenv("MM_ROOT");
}

}  // namespace
}  // namespace mm::pmset
