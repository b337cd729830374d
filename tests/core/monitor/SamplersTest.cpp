/*
 * Checks the processor and memory samplers on faked kernel counters. SSCpuMonitor turns the
 * difference between two tick samples into a user and a system share for each processor, and
 * averageLoad makes one figure of them; SSMemoryMonitor turns page counts into bytes and a
 * percentage. The previous processor sample is shared by all monitors, so the order of ticks() and
 * monitorCPU() calls decides each result.
 */
#include <gtest/gtest.h>

#include "core/monitor/SSCpuMonitor.h"
#include "core/monitor/SSMemoryMonitor.h"
#include "platform/fake/FakeHostStatistics.h"

namespace mm {
namespace {

using platform::ProcessorTicks;

struct CpuMonitorTest : ::testing::Test {
    CpuMonitorTest() { SSCpuMonitor::resetPreviousSample(); }
    void ticks(std::vector<ProcessorTicks> next) { host->ticks = std::move(next); }
    platform::ScopedFakeHostStatistics host;
    SSCpuMonitor monitor;
};

TEST_F(CpuMonitorTest, LoadsAreTheSharesOfEachProcessorsTicksSinceTheLastSample) {
    struct Case {
        const char* what;
        ProcessorTicks before, after;
        double user, system;
    };
    // Ticks are user, system, idle, nice. In the third case user is (10 + 10) / 100 and system 20
    // / 100. In the last, 0x10 - 0xFFFFFFF0 is 32 in unsigned 32-bit arithmetic, and 32 of 64
    // ticks is 0.5. No ticks at all gives 0 instead of dividing by zero.
    const Case cases[] = {
        {"idle only", {10, 10, 100, 0}, {10, 10, 200, 0}, 0.0, 0.0},
        {"no ticks at all", {10, 10, 100, 5}, {10, 10, 100, 5}, 0.0, 0.0},
        {"nice counts as user", {0, 0, 0, 0}, {10, 20, 60, 10}, 0.2, 0.2},
        {"a counter wrapped past 2^32", {0xFFFFFFF0u, 0, 0, 0}, {0x10u, 0, 32, 0}, 0.5, 0.0},
    };
    for (const Case& c : cases) {
        // Without this the first sample of a case would be compared with the last one of the case
        // before and would not come back empty.
        SSCpuMonitor::resetPreviousSample();
        ticks({c.before});
        auto first = monitor.monitorCPU();
        ASSERT_TRUE(first) << c.what;
        EXPECT_TRUE(first->empty()) << c.what;  // no previous sample yet
        ticks({c.after});
        const auto second = monitor.monitorCPU();
        ASSERT_TRUE(second && second->size() == 1) << c.what;
        EXPECT_DOUBLE_EQ((*second)[0].user, c.user) << c.what;
        EXPECT_DOUBLE_EQ((*second)[0].system, c.system) << c.what;
    }
}

TEST_F(CpuMonitorTest, FourProcessorsAtATenthEachOfUserAndSystemMakeTwentyPercent) {
    ticks(std::vector<ProcessorTicks>(4, {0, 0, 0, 0}));
    monitor.monitorCPU();
    ticks(std::vector<ProcessorTicks>(4, {10, 10, 80, 0}));
    // Each processor has 0.1 user and 0.1 system; the average over four is the fraction 0.2, not a
    // percentage.
    const auto load = averageLoad(monitor.monitorCPU(), 4);
    ASSERT_TRUE(load);
    EXPECT_FLOAT_EQ(*load * 100, 20.0f);
    EXPECT_FALSE(averageLoad(std::vector<CpuLoad>(3), 4));  // a mismatched sample is no figure
    EXPECT_FALSE(averageLoad(std::nullopt, 4));
}

TEST_F(CpuMonitorTest, TheLastSampleIsOneForTheWholeProcessAndANewProcessorCountStartsOver) {
    SSCpuMonitor other;
    ticks({{0, 0, 0, 0}});
    monitor.monitorCPU();
    ticks({{50, 0, 50, 0}});
    EXPECT_EQ(other.monitorCPU()->size(), 1u);  // compares with the sample the first monitor took
    ticks({{50, 0, 50, 0}, {0, 0, 0, 0}});
    // Two processors cannot be paired with a sample of one, so the result is empty, which is
    // distinct from the nullopt of a failed query below.
    EXPECT_TRUE(monitor.monitorCPU()->empty());
    host->ticks.reset();
    EXPECT_FALSE(monitor.monitorCPU());  // a failed query
}

TEST(MemoryMonitorTest, UsedMemoryIsTotalLessFreeAndInactive) {
    platform::ScopedFakeHostStatistics host;
    platform::VmStatistics stats;
    stats.pageSize = 4096;
    stats.totalMemory = 1000 * 4096;
    stats.pages[platform::kVmFree] = 300;
    stats.pages[platform::kVmInactive] = 300;
    stats.pages[platform::kVmPageIns] = 7;
    host->memory = stats;
    SSMemoryMonitor monitor;
    const SSMemoryInfo info = monitor.usagePercent();
    // 1000 - 300 - 300 leaves 400 pages, and 400 of 1000 is 40%. Page-ins are converted to bytes
    // in the same way.
    EXPECT_EQ(info.usedMomory, 400u * 4096);
    EXPECT_DOUBLE_EQ(info.usedPercent(), 40.0);
    EXPECT_EQ(info.pageIn, 7u * 4096);

    host->memory.reset();
    // A nonzero return reports the failed query; usagePercent() itself still answers from the old
    // counters.
    EXPECT_NE(monitor.getMemoryInfo(), 0);
    EXPECT_EQ(monitor.usagePercent().usedMomory, 400u * 4096);  // the previous counters are kept
}

}  // namespace
}  // namespace mm
