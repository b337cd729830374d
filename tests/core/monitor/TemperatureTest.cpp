/*
 * Follows a temperature from the raw SMC calls through the sensor list and the choice of a sensor
 * to the value in degrees. Most tests put keys into a fake controller; the last one builds the
 * host's controller over files laid out like the kernel's hwmon folders. The list of sensor names
 * is kept for the whole process once made, so the caches are reset around each test and whenever
 * the controller is exchanged.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/monitor/Smc.h"
#include "core/monitor/TemperatureReader.h"
#include "platform/fake/FakeEnvironment.h"
#include "platform/fake/FakeSmcController.h"
#include "platform/fake/FakeUserDefaults.h"
#include "platform/linux/HostPlatform.h"
#include "support/TempFolder.h"

namespace mm {
namespace {

using platform::FakeSmcController;

static_assert(platform::kSmcKeyCount == 0x234B4559);
// Type codes are four characters packed with the first in the highest byte: 0x73, 0x70, 0x37, 0x38
// are s, p, 7, 8.
static_assert(platform::kSmcTypeSp78 == 0x73703738 && platform::kSmcTypeUi32 == 0x75693332);

struct TemperatureTest : ::testing::Test {
    TemperatureTest() { TemperatureReader::resetCaches(); }
    ~TemperatureTest() override { TemperatureReader::resetCaches(); }
    platform::ScopedFakeSmcController smc;
    platform::ScopedFakeUserDefaults defaults;
};

TEST_F(TemperatureTest, TheDefaultSensorIsTC0PThenTheFirstTCKeyThenTheFirstKey) {
    using Names = std::optional<std::vector<std::string>>;
    struct Case {
        const char* what;
        Names names;
        const char* expected;
    };
    // TC0P wins wherever it stands in the list. It is also the answer when there are no names, so
    // a caller still gets a key to try.
    const Case cases[] = {
        {"TC0P after other TC keys", Names({"TC1C", "TC0D", "TA0P", "TC0P"}), "TC0P"},
        {"no TC0P: the first TC key in index order", Names({"TA0P", "TC0D", "TC1C"}), "TC0D"},
        {"no TC key: the first key", Names({"TA0P", "TN00"}), "TA0P"},
        {"an empty list", Names(std::vector<std::string>{}), "TC0P"},
        {"no controller", std::nullopt, "TC0P"},
    };
    for (const Case& c : cases) EXPECT_EQ(TemperatureReader::defaultSensorRealWork(c.names), c.expected) << c.what;
}

TEST_F(TemperatureTest, SensorsAreTheSp78KeysStartingWithTInIndexOrder) {
    // FNum has neither the letter nor the type, and Tflt fails on its type alone. The others keep
    // their index order and are not sorted by name.
    smc->keys = {{"TC1C", platform::kSmcTypeSp78, std::vector<uint8_t>{0x30, 0}},
                 {"FNum", platform::kSmcTypeUi32, std::vector<uint8_t>{0, 0, 0, 2}},
                 {"TA0P", platform::kSmcTypeSp78, std::vector<uint8_t>{0x20, 0}},
                 {"Tflt", platform::smcKeyFromName("flt "), std::vector<uint8_t>{0, 0, 0, 0}},
                 {"TC0P", platform::kSmcTypeSp78, std::vector<uint8_t>{0x2A, 0x80}}};
    EXPECT_EQ(TemperatureReader::sensorNames(), (std::vector<std::string>{"TC1C", "TA0P", "TC0P"}));
    EXPECT_EQ(TemperatureReader::defaultSensor(), "TC0P");
    // The open count shows whether the controller is asked again; a second call for the names must
    // leave it unchanged.
    const int opens = smc->opens;
    TemperatureReader::sensorNames();
    EXPECT_EQ(smc->opens, opens);  // made once
}

TEST_F(TemperatureTest, ReadingsAreTheFirstTwoBytesOver256AndAbsoluteZeroWhenUnreadable) {
    // 0x2A80 is 10880, and 10880 / 256 is 42.5. TB0T is listed but has no bytes, so it is found
    // and then fails to read.
    smc->keys = {{"TC0P", platform::kSmcTypeSp78, std::vector<uint8_t>{0x2A, 0x80}},
                 {"TB0T", platform::kSmcTypeSp78, std::nullopt}};
    EXPECT_FLOAT_EQ(TemperatureReader::temperatureOfSensorWithName("TC0P"), 42.5f);
    EXPECT_FLOAT_EQ(TemperatureReader::temperatureOfSensorWithName("TZZZ"), kNoTemperature);  // no such key
    EXPECT_FLOAT_EQ(TemperatureReader::temperatureOfSensorWithName("TB0T"), kNoTemperature);  // read fails
    smc->present = false;
    // Values are not cached: the key that gave 42.5 above now gives none. The names had not been
    // listed before the controller went away, so there is no kept list to return either.
    EXPECT_FLOAT_EQ(TemperatureReader::temperatureOfSensorWithName("TC0P"), kNoTemperature);
    EXPECT_FALSE(TemperatureReader::sensorNames());
}

TEST_F(TemperatureTest, TheSensorPreferenceNamesTheKeyReadOrAsksForTheDefault) {
    smc->keys = {{"TA0P", platform::kSmcTypeSp78, std::vector<uint8_t>{0x20, 0}},
                 {"TC0D", platform::kSmcTypeSp78, std::vector<uint8_t>{0x30, 0}}};
    // With no preference set the default applies, and as TC0P is absent that is the first TC key,
    // although TA0P comes earlier.
    EXPECT_EQ(TemperatureReader::preferredSensor(), "TC0D");
    // This value is a marker that asks for the default, not the name of a key.
    defaults->setObject("CPUTemperatureSensor", "CPUTemperatureSensorDefault");
    EXPECT_EQ(TemperatureReader::preferredSensor(), "TC0D");
    defaults->setObject("CPUTemperatureSensor", "TA0P");
    EXPECT_EQ(TemperatureReader::preferredSensor(), "TA0P");
}

TEST_F(TemperatureTest, AFailedStepLeavesTheValueRecordAsItWas) {
    smc->keys = {{"TC0P", platform::kSmcTypeSp78, std::nullopt}};
    ASSERT_EQ(SMCOpen(), 0);
    SMCVal_t val;
    // The pattern makes untouched fields recognisable. SMCReadKey first fetches the key's info and
    // then its bytes, so the two failures below leave different parts of the record changed.
    std::memset(&val, 0xAB, sizeof val);
    EXPECT_EQ(SMCReadKey(platform::smcKeyFromName("TXXX"), &val), platform::kIOReturnError);
    EXPECT_EQ(val.dataSize, 0xABABABABu);  // key info failed: nothing copied
    EXPECT_EQ(SMCReadKey(platform::smcKeyFromName("TC0P"), &val), platform::kIOReturnError);
    EXPECT_EQ(val.dataType, platform::kSmcTypeSp78);  // key info copied, the read failed after it
    EXPECT_EQ(val.bytes[0], 0xAB);
    uint32_t count = 99;
    SMCReadKeysCount(&count);
    EXPECT_EQ(count, 1u);
    // Indexes start at 0, so with one key index 1 is already out of range.
    EXPECT_EQ(SMCReadKeyAtIndex(1, &val), platform::kIOReturnError);  // past the last key
    SMCClose();
    // After closing, the error is the one for a connection that is not open, not the general one
    // for a failed read.
    EXPECT_EQ(SMCReadKey(platform::kSmcKeyCount, &val), platform::kIOReturnNotOpen);
}

// The host's controller over a fixture of the kernel's hardware monitors.
TEST(HostSmcControllerTest, EveryTemperatureInputIsAKeyAndTheProcessorPackageIsTC0P) {
    testing::TempFolder root;
    const std::string hwmon = "sys/class/hwmon/";
    root.write(hwmon + "hwmon0/name", "nvme\n");
    root.write(hwmon + "hwmon0/temp1_input", "38850\n");
    root.write(hwmon + "hwmon2/name", "acpitz\n");  // a folder without inputs counts for nothing
    root.write(hwmon + "hwmon10/name", "coretemp\n");
    root.write(hwmon + "hwmon10/temp2_input", "51000\n");
    root.write(hwmon + "hwmon10/temp2_label", "Core 0\n");
    root.write(hwmon + "hwmon10/temp1_input", "55500\n");
    root.write(hwmon + "hwmon10/temp1_label", "Package id 0\n");
    root.write(hwmon + "hwmon3/name", "cros_ec\n");  // a name starting with C does not look like the processor
    root.write(hwmon + "hwmon3/temp1_input", "-5000\n");
    platform::ScopedFakeEnvironment env;
    env->root = root.path();
    // Replaces the fake-free default with the host's controller for the whole process, so it has
    // to be taken out again at the end.
    platform::setSmcController(platform::makeSmcController());
    TemperatureReader::resetCaches();

    // The package comes first, then the folders in numeric order: nvme in hwmon0 gives TN00,
    // cros_ec in hwmon3 gives TX00, and the core in hwmon10 gives TC1C. Sorted as text, hwmon10
    // would come before hwmon3.
    EXPECT_EQ(TemperatureReader::sensorNames(), (std::vector<std::string>{"TC0P", "TN00", "TX00", "TC1C"}));
    EXPECT_EQ(TemperatureReader::defaultSensor(), "TC0P");
    EXPECT_FLOAT_EQ(TemperatureReader::temperatureOfSensorWithName("TC0P"), 55.5f);
    // The files hold thousandths of a degree. 38.85 * 256 is 9945.6, which 8.8 fixed point cannot
    // hold exactly, hence the tolerance of one step.
    EXPECT_NEAR(TemperatureReader::temperatureOfSensorWithName("TN00"), 38.85, 1.0 / 256);  // 8.8 fixed point
    EXPECT_FLOAT_EQ(TemperatureReader::temperatureOfSensorWithName("TX00"), 0.0f);  // below zero reads 0
    // An empty file counts as unreadable and not as 0 degrees. The change shows at once because
    // the file is read for each reading.
    root.write(hwmon + "hwmon10/temp1_input", "");
    EXPECT_FLOAT_EQ(TemperatureReader::temperatureOfSensorWithName("TC0P"), kNoTemperature);

    env->root = root / "nothing";
    EXPECT_FLOAT_EQ(TemperatureReader::temperatureOfSensorWithName("TC0P"), kNoTemperature);
    platform::setSmcController(nullptr);
    // Drops the names gathered from this folder, which the next test would otherwise be given.
    TemperatureReader::resetCaches();
}

}  // namespace
}  // namespace mm
