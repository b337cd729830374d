/*
 * Feeds hand-written kernel files to the host statistics and checks the figures made from them:
 * processor ticks, memory counters, and start time and memory of processes. Each test writes its
 * files below the temporary root first and then asks the shared host object, so the expected
 * numbers can be worked out from the text. The page size still comes from the real system, so page
 * counts are computed and not written as constants.
 */
#include <gtest/gtest.h>

#include "platform/HostStatistics.h"
#include "platform/fake/FakeEnvironment.h"
#include "platform/linux/HostPlatform.h"
#include "support/TempFolder.h"

namespace mm::platform {
namespace {

// The kernel's files of a fixture root stand in for /proc.
struct HostStatisticsTest : ::testing::Test {
    // Member initializers run before this body, so the host object exists before the root is set;
    // the tests rely on it using the root at the time of each query.
    HostStatisticsTest() { env->root = tmp.path(); }
    testing::TempFolder tmp;
    ScopedFakeEnvironment env;
    std::shared_ptr<HostStatistics> host = makeHostStatistics();
};

TEST_F(HostStatisticsTest, ProcessorTicksFoldTheKernelsEightCountersIntoFour) {
    tmp.write("proc/stat",
              "cpu  9 9 9 9 9 9 9 9 0 0\n"
              "cpu0 100 5 20 1000 7 1 2 3 0 0\n"
              "cpu1 4294967296 0 0 0 0 0 0 0 0 0\n"  // wider than 32 bits: wraps as the Mac's counters do
              "intr 1 2 3\n");
    const auto ticks = host->processorTicks();
    ASSERT_TRUE(ticks);
    // The file has three cpu lines, but the first is the total over all processors and must not be
    // counted as one.
    ASSERT_EQ(ticks->size(), 2u);
    EXPECT_EQ((*ticks)[0].user, 100u);
    EXPECT_EQ((*ticks)[0].nice, 5u);
    // 20 + 1 + 2 + 3 = 26.
    EXPECT_EQ((*ticks)[0].system, 26u);  // system + irq + softirq + steal
    EXPECT_EQ((*ticks)[0].idle, 1007u);  // idle + iowait
    // 4294967296 is 2 to the power 32, so its low 32 bits are 0.
    EXPECT_EQ((*ticks)[1].user, 0u);
    EXPECT_EQ(host->processorCount(), 2u);
}

TEST_F(HostStatisticsTest, MemoryCountersMakeUsedMemoryWhatTheDesktopShows) {
    tmp.write("proc/meminfo",
              "MemTotal:       16000000 kB\nMemFree:         2000000 kB\nMemAvailable:    6000000 kB\n"
              "Active:          5000000 kB\nUnevictable:        4000 kB\nSUnreclaim:        100000 kB\n");
    tmp.write("proc/vmstat", "pgpgin 8000\npgpgout 4000\npgfault 123\n");
    const auto stats = host->memoryStatistics();
    ASSERT_TRUE(stats);
    const uint64_t pageKb = stats->pageSize / 1024;
    EXPECT_EQ(stats->totalMemory, 16000000ull * 1024);
    // With 4 KiB pages this is 2000000 / 4 = 500000 pages.
    EXPECT_EQ(stats->pages[kVmFree], 2000000 / pageKb);
    EXPECT_EQ(stats->pages[kVmInactive], 4000000 / pageKb);  // available - free
    // total - free - inactive = total - available: what the desktop's monitor calls used
    const uint64_t used =
        stats->totalMemory - (uint64_t(stats->pages[kVmFree]) + stats->pages[kVmInactive]) * stats->pageSize;
    // In kB: 16000000 - 2000000 - 4000000 = 10000000.
    EXPECT_EQ(used, 10000000ull * 1024);
    EXPECT_EQ(stats->pages[kVmFaults], 123u);

    tmp.write("proc/meminfo", "garbage\n");
    int error = 0;
    EXPECT_FALSE(host->memoryStatistics(&error));
    EXPECT_NE(error, 0);
}

TEST_F(HostStatisticsTest, AProcessIsKnownByItsStartTimeAndItsChildrenCountInItsMemory) {
    // The name itself holds spaces and parentheses, so the fields after it can be found only from
    // the last closing parenthesis.
    tmp.write("proc/7/stat", "7 (odd (name) x) S 1 7 7 0 -1 0 0 0 0 0 5 5 0 0 20 0 1 0 4242 1000 50\n");
    tmp.write("proc/7/statm", "100 10 0 0 0 0 0\n");
    tmp.write("proc/8/stat", "8 (child) S 7 7 7 0 -1 0 0 0 0 0 5 5 0 0 20 0 1 0 4300 1000 50\n");
    tmp.write("proc/8/statm", "100 5 0 0 0 0 0\n");
    tmp.write("proc/9/stat", "9 (dead) Z 1 9 9 0 -1 0 0 0 0 0 5 5 0 0 20 0 1 0 4400 0 0\n");
    EXPECT_EQ(host->processStart(7), 4242u);
    EXPECT_FALSE(host->processStart(9));  // only its exit is left
    EXPECT_FALSE(host->processStart(10));
    const long page = ::sysconf(_SC_PAGESIZE);
    // Process 7 has 10 resident pages and its child 8 has 5, giving 15; process 8 is also answered
    // for itself, and the absent 10 yields 0 in its place.
    EXPECT_EQ(host->residentMemory({7, 8, 10}), (std::vector<uint64_t>{15u * static_cast<uint64_t>(page),
                                                                       5u * static_cast<uint64_t>(page), 0}));
}

}  // namespace
}  // namespace mm::platform
