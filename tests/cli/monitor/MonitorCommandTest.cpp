/*
 * Runs the monitor and volume commands as child processes against a prepared root folder and
 * checks their JSON lines and exit statuses. The fixture passes that root, and a sound server
 * address where nothing listens, through the environment, and clears both afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "cli/common/RunCli.h"
#include "support/TempFolder.h"

namespace mm {
namespace {

// The command over a fixture battery (the power tool inherits the root prefix), with no sound server.
struct MonitorCommandTest : ::testing::Test {
    MonitorCommandTest() {
        root.write("sys/class/power_supply/BAT0/type", "Battery\n");
        root.write("sys/class/power_supply/BAT0/status", "Discharging\n");
        root.write("sys/class/power_supply/BAT0/capacity", "85\n");
        // In seconds: 43500 is 12 hours (43200) and 300 left over, the 5 minutes expected in
        // batteryTime.
        root.write("sys/class/power_supply/BAT0/time_to_empty_now", "43500\n");
        root.link("/proc", "proc");  // the kernel's own counters
        ::setenv("MM_ROOT", root.path().c_str(), 1);
        ::setenv("PULSE_SERVER", ("unix:" + (root / "no-server")).c_str(), 1);
    }
    ~MonitorCommandTest() override {
        ::unsetenv("MM_ROOT");
        ::unsetenv("PULSE_SERVER");
    }
    // Removed after the destructor's body has run, so MM_ROOT never names a deleted folder.
    testing::TempFolder root;
};

// Load is worked out from the change between two readings of the counters, so the first pass has
// null and the second a string.
TEST_F(MonitorCommandTest, EachPassPrintsOneJsonObjectAndTheFirstHasNoLoad) {
    const auto result = testing::runCli({"monitor", "--samples", "2", "--interval", "0.01", "--json"});
    ASSERT_EQ(result.exitStatus, 0);
    const auto newline = result.out.find('\n');
    // Must hold before the split: npos + 1 would be 0 and second would repeat the whole output.
    ASSERT_NE(newline, std::string::npos);
    const std::string first = result.out.substr(0, newline);
    const std::string second = result.out.substr(newline + 1);
    EXPECT_EQ(first.rfind("{\"cpu\":null,\"memory\":\"", 0), 0u) << first;
    EXPECT_NE(first.find(",\"battery\":\"85\",\"batteryTime\":\"剩余12小时5分\",\"temperature\":\""), std::string::npos)
        << first;
    EXPECT_EQ(second.rfind("{\"cpu\":\"", 0), 0u) << second;
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 2);
}

TEST_F(MonitorCommandTest, BadArgumentsAndAMissingOutputDeviceAreRefused) {
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    // Status 2 marks arguments refused as wrong, such as a volume of 1.5; status 1 marks
    // well-formed volume commands that fail because there is no output device, so 0.5 ends with 1.
    const Case cases[] = {
        {{"monitor", "--samples", "0"}, 2},      {{"monitor", "--samples", "1.5"}, 2},
        {{"monitor", "--interval", "-1"}, 2},    {{"monitor", "--loud"}, 2},
        {{"volume", "set", "1.5"}, 2},           {{"volume", "set", "loud"}, 2},
        {{"volume", "up"}, 2},                   {{"volume", "get"}, 1},
        {{"volume", "set", "0.5"}, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(testing::runCli(c.args).exitStatus, c.status) << c.args.back();
}

}  // namespace
}  // namespace mm
