/*
 * Samples the kernel's page counters and converts them to bytes. getMemoryInfo stores a successful
 * query in the public members, and usagePercent computes its record from those.
 */
#include "core/monitor/SSMemoryMonitor.h"

#include "core/common/Log.h"

namespace mm {

int SSMemoryMonitor::getMemoryInfo() {
    int error = 0;
    const auto fresh = platform::hostStatistics().memoryStatistics(&error);
    if (!fresh) {
        logLine("host_statistics failed");
        // Falls back to EIO so that a failure without an error number is not taken for success.
        return error ? error : EIO;
    }
    statistics = *fresh;
    pagesize = fresh->pageSize;
    totalMemory = fresh->totalMemory;
    return 0;
}

SSMemoryInfo SSMemoryMonitor::usagePercent() {
    // The result is not checked: after a failed query the figures come from the last good
    // counters.
    getMemoryInfo();
    const auto bytes = [&](platform::VmCounter counter) {
        return uint64_t(statistics.pages[counter]) * pagesize;
    };
    SSMemoryInfo info;
    info.totalMemory = totalMemory;
    info.freeMemory = bytes(platform::kVmFree);
    info.wiredMemory = bytes(platform::kVmWired);
    info.activeMemory = bytes(platform::kVmActive);
    info.inactiveMemory = bytes(platform::kVmInactive);
    const uint64_t unused = info.freeMemory + info.inactiveMemory;
    // The values are unsigned, so the comparison keeps the difference from wrapping. With 16 GB
    // total, 2 free and 4 inactive, 10 GB are used.
    info.usedMomory = totalMemory > unused ? totalMemory - unused : 0;
    info.pageIn = bytes(platform::kVmPageIns);
    info.pageOut = bytes(platform::kVmPageOuts);
    info.virtualMemory = bytes(platform::kVmFaults);
    return info;
}

}  // namespace mm
