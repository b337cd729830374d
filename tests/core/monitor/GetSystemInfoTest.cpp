/*
 * Runs whole GetSystemInfo passes over faked processor, memory and sensor values, with the battery
 * read by a child process from files in a temporary folder. getInfoNow() has the texts ready when
 * it returns, while getInfo() works on another thread and delivers through the manual main queue.
 * The previous processor sample, the sensor caches, the main queue and the resources folder belong
 * to the process, so the fixture sets them up for each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/common/Dispatch.h"
#include "core/monitor/GetSystemInfo.h"
#include "core/monitor/TemperatureReader.h"
#include "platform/Resources.h"
#include "platform/fake/FakeHostStatistics.h"
#include "platform/fake/FakeSmcController.h"
#include "platform/fake/FakeUserDefaults.h"
#include "support/TempFolder.h"

namespace mm {
namespace {

using platform::ProcessorTicks;

// The power tool is the built stand-in, reading a fixture battery through the root prefix it inherits.
struct GetSystemInfoTest : ::testing::Test {
    GetSystemInfoTest() {
        dispatch::installMainQueue(queue);
        // A sample left by an earlier test would give the first pass something to compare with,
        // and its load text would no longer be empty.
        SSCpuMonitor::resetPreviousSample();
        TemperatureReader::resetCaches();
        platform::setResourcesFolderOverride(std::string(MM_BIN_DIR) + "/resources");
        ::setenv("MM_ROOT", root.path().c_str(), 1);
        battery("Discharging", "85", "3600000", "1200000");  // 3 hours left
        host->count = 4;
        host->ticks = std::vector<ProcessorTicks>(4, {0, 0, 0, 0});
        platform::VmStatistics memory;
        memory.pageSize = 4096;
        memory.totalMemory = 1000 * 4096;
        memory.pages[platform::kVmFree] = 250;
        memory.pages[platform::kVmInactive] = 120;
        host->memory = memory;
        // 0x2A is 42 and 0x80 is 128/256, which makes 42.5 degrees.
        smc->keys = {{"TC0P", platform::kSmcTypeSp78, std::vector<uint8_t>{0x2A, 0x80}}};
    }
    ~GetSystemInfoTest() override {
        ::unsetenv("MM_ROOT");
        platform::setResourcesFolderOverride("");
        TemperatureReader::resetCaches();
        dispatch::installMainQueue(nullptr);
    }
    // Writes the files the tool finds under MM_ROOT, so a second call changes what the next pass
    // reads. The time left is energy over power: 3600000 / 1200000 is 3 hours.
    void battery(const char* status, const char* capacity, const char* energy, const char* power) {
        root.write("sys/class/power_supply/BAT0/type", "Battery\n");
        root.write("sys/class/power_supply/BAT0/status", std::string(status) + "\n");
        root.write("sys/class/power_supply/BAT0/capacity", std::string(capacity) + "\n");
        root.write("sys/class/power_supply/BAT0/energy_now", std::string(energy) + "\n");
        root.write("sys/class/power_supply/BAT0/power_now", std::string(power) + "\n");
    }
    // Lets a pass started with getInfo() end and deliver.
    void settle(GetSystemInfo& info) {
        // Both conditions count: a pass can still be working with nothing queued, or have its
        // delivery still waiting in the queue.
        while (info.passRunning() || queue->pending() > 0) {
            queue->waitForTask(std::chrono::milliseconds(50));
            queue->drain();
        }
    }

    std::shared_ptr<dispatch::ManualQueue> queue = std::make_shared<dispatch::ManualQueue>();
    testing::TempFolder root;
    platform::ScopedFakeHostStatistics host;
    platform::ScopedFakeSmcController smc;
    platform::ScopedFakeUserDefaults defaults;
};

TEST_F(GetSystemInfoTest, APassMakesEveryTextButTheLoadWhichNeedsASecondSample) {
    GetSystemInfo info;
    EXPECT_EQ(info.cpuCount(), 4u);
    info.getInfoNow();
    // A reference, so the checks after the second pass see the new texts through it.
    const SystemTexts& texts = info.texts();
    EXPECT_FALSE(texts.cpuB);
    EXPECT_EQ(texts.memoryB, "63.0%");  // (1000 - 250 - 120) / 1000
    EXPECT_EQ(texts.cpuTemp, "42.5°C");
    EXPECT_EQ(texts.batteryB, "85");
    EXPECT_EQ(texts.batteryT, "剩余3小时0分");

    // Against the zero sample each processor gains 100 ticks, 10 user and 10 system, hence 20%.
    host->ticks = std::vector<ProcessorTicks>(4, {10, 10, 80, 0});
    battery("Full", "100", "0", "0");
    info.getInfoNow();
    EXPECT_EQ(texts.cpuB, "20.0%");
    EXPECT_EQ(texts.batteryB, "100");
    EXPECT_EQ(texts.batteryT, "charged");
}

TEST_F(GetSystemInfoTest, WithoutTheToolOrSensorsTheBatteryTextsStayAndTheTemperatureIsAbsoluteZero) {
    GetSystemInfo info;
    info.getInfoNow();
    platform::setResourcesFolderOverride(root / "no-resources");
    smc->present = false;
    host->ticks.reset();  // a failed processor query keeps the load text too
    info.getInfoNow();
    EXPECT_EQ(info.texts().batteryB, "85");
    // The failed reading replaces the 42.5 of the first pass, whereas the battery text survives
    // its failure.
    EXPECT_EQ(info.texts().cpuTemp, "-273.1°C");
    EXPECT_FALSE(info.texts().cpuB);
}

TEST_F(GetSystemInfoTest, APassRunsOffTheCallingThreadAndItsTextsArriveOnTheMainQueue) {
    GetSystemInfo info;
    info.getInfo();
    info.getInfo();  // while one runs, no second one starts
    EXPECT_FALSE(info.texts().memoryB);  // nothing until the main queue delivers
    settle(info);
    EXPECT_EQ(info.texts().memoryB, "63.0%");
    // Still empty, which also shows that the second getInfo() took no sample: two samples would
    // have given a load.
    EXPECT_FALSE(info.texts().cpuB);

    // Changed only after settle(), because a running pass reads this fake from its own thread.
    host->ticks = std::vector<ProcessorTicks>(4, {10, 10, 80, 0});
    info.getInfo();
    EXPECT_FALSE(info.texts().cpuB);  // what a refresh reads now is still the previous pass's
    settle(info);
    EXPECT_EQ(info.texts().cpuB, "20.0%");
}

}  // namespace
}  // namespace mm
