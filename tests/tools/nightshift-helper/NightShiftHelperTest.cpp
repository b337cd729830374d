#include "tools/nightshift-helper/NightShiftHelper.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/fake/FakeBlueLightClient.h"
#include "platform/linux/GnomeNightLight.h"
#include "support/TempFolder.h"

namespace mm::nightshift {
namespace {

struct Case {
    std::vector<const char*> args;  // after the program name
    std::vector<std::string> calls;
};

std::vector<std::string> run(const std::vector<const char*>& args) {
    auto calls = std::make_shared<std::vector<std::string>>();
    std::vector<const char*> argv{"nightshift-helper"};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.push_back(nullptr);
    const int status = runNightShiftHelper(static_cast<int>(argv.size()) - 1, argv.data(), [&] {
        calls->push_back("create");
        return std::make_unique<platform::FakeBlueLightClient>(calls);
    });
    EXPECT_EQ(status, 0);
    return *calls;
}

TEST(NightShiftHelper, AppliesOnlyTheFirstArgumentStrengthBeforeEnabling) {
    const std::vector<Case> cases = {
        {{}, {}},
        {{"0"}, {"create", "setEnabled no"}},
        {{"50"}, {"create", "setStrength 0.5 commit", "setEnabled yes"}},
        {{"abc"}, {"create", "setEnabled no"}},
        {{"50", "20"}, {"create", "setStrength 0.5 commit", "setEnabled yes"}},
        {{"100"}, {"create", "setStrength 1 commit", "setEnabled yes"}},
        {{"250"}, {"create", "setStrength 2.5 commit", "setEnabled yes"}},
        {{"-0"}, {"create", "setEnabled no"}},
        {{""}, {"create", "setEnabled no"}},
    };
    for (const auto& c : cases) {
        const std::string label = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(run(c.args), c.calls) << label;
    }
}

TEST(NightShiftHelper, ReadsOnlyALeadingDecimalNumber) {
    const std::vector<std::pair<const char*, float>> cases = {
        {"50", 50}, {" 12.5x", 12.5f}, {"+7", 7},  {".5", 0.5f}, {"1e2", 100}, {"3e", 3},
        {"abc", 0}, {"inf", 0},        {"nan", 0}, {"0x10", 0},  {"-", 0},     {".", 0},
    };
    for (const auto& [text, expected] : cases) EXPECT_FLOAT_EQ(readDecimal(text), expected) << text;
}

TEST(NightShiftHelper, StrengthMapsOntoTheDesktopsTemperatureRange) {
    EXPECT_EQ(platform::nightLightTemperature(0.0f), 4700u);
    EXPECT_EQ(platform::nightLightTemperature(0.5f), 3200u);
    EXPECT_EQ(platform::nightLightTemperature(1.0f), 1700u);
    EXPECT_EQ(platform::nightLightTemperature(2.5f), 1700u);
    EXPECT_EQ(platform::nightLightTemperature(-1.0f), 4700u);
}

// The installed program: exit 0 and silent even where the desktop has no night light (no gsettings on
// PATH, so the test never changes this machine's display settings).
TEST(NightShiftHelper, ProgramIsSilentAndAlwaysSucceeds) {
    mm::testing::TempFolder temp;
    const std::string out = temp / "out";
    for (const char* args : {"", "0", "50", "abc", "50 20"}) {
        const std::string command = "PATH=/nonexistent " MM_BIN_DIR "/resources/nightshift-helper " +
                                    std::string(args) + " >" + out + " 2>&1";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << args;
        EXPECT_EQ(WEXITSTATUS(status), 0) << args;
        std::ifstream in(out);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(text.str(), "") << args;
    }
}

}  // namespace
}  // namespace mm::nightshift
