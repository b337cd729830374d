/*
 * Runs the built brightness program over invented backlight folders and checks both its output and
 * the levels it leaves behind. A test lays out its devices with backlight(), starts the program
 * with run() and reads the outcome from the files with level(). The program finds the invented
 * tree through MM_ROOT, which the fixture sets before the test body and clears afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "core/monitor/ToolProcess.h"
#include "support/TempFolder.h"

namespace mm::brightness {
namespace {

// The built tool over a fixture of the kernel's backlights (under a root prefix it never goes to logind).
struct BrightnessToolTest : ::testing::Test {
    BrightnessToolTest() { ::setenv("MM_ROOT", root.path().c_str(), 1); }
    ~BrightnessToolTest() override { ::unsetenv("MM_ROOT"); }
    void backlight(const std::string& name, const char* type, const char* level, const char* maximum) {
        root.write("sys/class/backlight/" + name + "/type", std::string(type) + "\n");
        root.write("sys/class/backlight/" + name + "/brightness", std::string(level) + "\n");
        root.write("sys/class/backlight/" + name + "/max_brightness", std::string(maximum) + "\n");
    }
    std::string level(const std::string& name) {
        std::ifstream in(root / ("sys/class/backlight/" + name + "/brightness"));
        std::string text;
        in >> text;
        return text;
    }
    std::optional<std::string> run(std::vector<std::string> args) {
        return runToolOutput(std::string(MM_BIN_DIR) + "/resources/brightness", args, true);
    }
    testing::TempFolder root;
};

TEST_F(BrightnessToolTest, ListsEveryBacklightBuiltInFirstAndSetsTheFirst) {
    backlight("acpi_video0", "firmware", "3", "4");
    backlight("amdgpu_bl1", "raw", "51", "255");
    // A level is brightness over maximum: 3 / 4 gives 0.75 and 51 / 255 gives 0.2. The firmware
    // device comes before the raw one.
    EXPECT_EQ(run({"-l"}), "display 0: brightness 0.750000\ndisplay 1: brightness 0.200000\n");
    EXPECT_EQ(run({"0.500000"}), "");
    // Half of the maximum 4 is 2. The 7 below is cut to 1.0 and gives the full 4, while the second
    // display keeps its 51.
    EXPECT_EQ(level("acpi_video0"), "2");
    EXPECT_EQ(run({"7"}), "");  // held to the range
    EXPECT_EQ(level("acpi_video0"), "4");
    EXPECT_EQ(level("amdgpu_bl1"), "51");
}

TEST_F(BrightnessToolTest, ComplaintsNeverReadAsALevel) {
    // No backlight exists yet, so both the listing and the setting have nothing to work on.
    for (const auto& args : {std::vector<std::string>{"-l"}, {"0.5"}}) {
        const auto output = run(args);
        ASSERT_TRUE(output);
        EXPECT_EQ(output->find("brightness"), std::string::npos) << *output;  // no display
    }
    backlight("intel_backlight", "raw", "100", "200");
    for (const auto& args : {std::vector<std::string>{"half"}, {"nan"}, {}, {"0.5", "1"}}) {
        const auto output = run(args);
        ASSERT_TRUE(output);
        // Searching backwards from position 0 can match only at the start, so the output must
        // begin with the usage text.
        EXPECT_EQ(output->rfind("usage:", 0), 0u) << *output;
    }
    EXPECT_EQ(level("intel_backlight"), "100");
}

}  // namespace
}  // namespace mm::brightness
