#include "tools/nightshift-helper/NightShiftHelper.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <map>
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

// GNOME's colour plugin as a table of keys; each helper run makes a client of its own over it.
class FakeNightLightSettings final : public platform::NightLightSettings {
  public:
    using Keys = std::map<std::string, std::string>;
    explicit FakeNightLightSettings(std::shared_ptr<Keys> keys) : keys_(std::move(keys)) {}
    bool available() override { return true; }
    std::optional<std::string> get(const std::string& key) override {
        auto it = keys_->find(key);
        return it == keys_->end() ? std::nullopt : std::optional(it->second);
    }
    bool set(const std::string& key, const std::string& value) override {
        (*keys_)[key] = value;
        return true;
    }

  private:
    std::shared_ptr<Keys> keys_;
};

class GnomeNightLightTest : public ::testing::Test {
  protected:
    void helper(const char* argument, double hour) {
        const char* argv[] = {"nightshift-helper", argument, nullptr};
        runNightShiftHelper(2, argv, [&] {
            return std::make_unique<platform::GnomeNightLight>(
                std::make_unique<FakeNightLightSettings>(keys_), note_, [hour] { return hour; });
        });
    }

    mm::testing::TempFolder temp_;
    const std::string note_ = temp_ / "state/mac-manager/night-light-before";
    const FakeNightLightSettings::Keys before_ = {{"night-light-enabled", "false"},
                                                  {"night-light-schedule-automatic", "true"},
                                                  {"night-light-schedule-from", "20.0"},
                                                  {"night-light-schedule-to", "6.0"},
                                                  {"night-light-temperature", "uint32 2700"}};
    std::shared_ptr<FakeNightLightSettings::Keys> keys_ =
        std::make_shared<FakeNightLightSettings::Keys>(before_);
};

// Switched on in the day, the light must come on at once: a manual schedule around the present hour.
// Switched off, the schedule the user had is back (the strength stays, as it does on its own).
TEST_F(GnomeNightLightTest, OnTakesEffectAtOnceAndOffPutsBackWhatWasThere) {
    helper("50", 13.5);
    FakeNightLightSettings::Keys on = before_;
    on["night-light-enabled"] = "true";
    on["night-light-schedule-automatic"] = "false";
    on["night-light-schedule-from"] = "12.0";
    on["night-light-schedule-to"] = "11.0";
    on["night-light-temperature"] = "uint32 3200";
    EXPECT_EQ(*keys_, on);
    helper("50", 15.0);  // on again: the note keeps the user's schedule, not ours
    helper("0", 16.0);
    FakeNightLightSettings::Keys off = before_;
    off["night-light-temperature"] = "uint32 3200";
    EXPECT_EQ(*keys_, off);
    EXPECT_NE(::access(note_.c_str(), F_OK), 0);
}

TEST_F(GnomeNightLightTest, OffWithoutOnOnlyDisables) {
    (*keys_)["night-light-enabled"] = "true";
    helper("0", 22.0);
    FakeNightLightSettings::Keys off = before_;
    EXPECT_EQ(*keys_, off);
}

// GNOME's rule: the light is on from `from` to `to` (over midnight when `to` is earlier), fading in over
// the hour before `from` and out over the hour before `to`. The window must hold the present hour at
// full strength, whatever the hour.
TEST(GnomeNightLightWindow, CoversThePresentHourClearOfTheFades) {
    const auto between = [](double value, double start, double end) {
        if (end <= start) end += 24;
        if (value < start) value += 24;
        return value >= start && value < end;
    };
    for (double hour : {0.0, 0.5, 1.2, 6.0, 13.99, 23.0, 23.99}) {
        const auto window = platform::nightLightWindowAround(hour);
        const double from = std::stod(window.from);
        const double to = std::stod(window.to);
        EXPECT_TRUE(between(hour, from, to)) << hour;
        EXPECT_FALSE(between(hour, from - 1, from)) << hour;
        EXPECT_FALSE(between(hour, to - 1, to)) << hour;
    }
    EXPECT_EQ(platform::nightLightWindowAround(0.5).from, "23.0");
    EXPECT_EQ(platform::nightLightWindowAround(0.5).to, "22.0");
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
