/*
 * Gives parseBatteryInfo literal outputs of the power tool and compares the charge text and the
 * text for the time or state. The parser writes into texts the caller owns, which is how output
 * without information can leave the earlier ones standing.
 */
#include <gtest/gtest.h>

#include "core/monitor/BatteryInfo.h"

namespace mm {
namespace {

constexpr const char* kOnBattery = "Now drawing from 'Battery Power'\n";
constexpr const char* kOnAC = "Now drawing from 'AC Power'\n";

std::string line(const std::string& rest) {
    return " -InternalBattery-0 (id=0)\t" + rest + " present: true\n";
}

TEST(BatteryInfoTest, ThePowerToolsOutputsGiveTheChargeAndTheTimeOrState) {
    struct Case {
        const char* what;
        std::string output;
        const char* charge;
        const char* time;
    };
    // Hours and minutes are taken as numbers, so 12:05 loses its zero and gives 5 minutes. Without
    // an estimate the state word stands in, and "charged" wins over its 0:00. With no battery line
    // at all the charge is 100.
    const Case cases[] = {
        {"discharging with a time", kOnBattery + line("85%; discharging; 4:32 remaining"), "85", "剩余4小时32分"},
        {"a two-digit hour", kOnBattery + line("85%; discharging; 12:05 remaining"), "85", "剩余12小时5分"},
        {"charging with a time", kOnAC + line("40%; charging; 1:20 remaining"), "40", "剩余1小时20分"},
        {"charging, no estimate", kOnAC + line("85%; charging; (no estimate)"), "85", "charging"},
        {"discharging, no estimate", kOnBattery + line("7%; discharging; (no estimate)"), "7", "discharging"},
        {"charged", kOnAC + line("100%; charged; 0:00 remaining"), "100", "charged"},
        {"on the adapter, held below full", kOnAC + line("80%; AC attached; (no estimate)"), "80", "AC attached"},
        {"a desktop without a battery", kOnAC, "100", "Mac Mini"},
    };
    for (const Case& c : cases) {
        BatteryTexts texts;
        parseBatteryInfo(c.output, texts);
        EXPECT_EQ(texts.batteryB.value_or("<none>"), c.charge) << c.what;
        EXPECT_EQ(texts.batteryT.value_or("<none>"), c.time) << c.what;
    }
}

TEST(BatteryInfoTest, OutputThatTellsNothingLeavesThePreviousTexts) {
    // In the second output the 85% is readable but the hour count is too large for a 32-bit
    // integer. The charge then stays at 61 too: both texts change or neither does.
    for (const std::string& output : {std::string("pmset: unknown option\n"), kOnBattery + line("85%; discharging; 99999999999:05 remaining"), std::string()}) {
        BatteryTexts texts{"61", "剩余1小时2分"};
        parseBatteryInfo(output, texts);
        EXPECT_EQ(texts.batteryB, "61") << output;
        EXPECT_EQ(texts.batteryT, "剩余1小时2分") << output;
    }
}

}  // namespace
}  // namespace mm
