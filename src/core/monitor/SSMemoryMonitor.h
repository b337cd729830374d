#pragma once
// Physical memory in use, from the kernel's page counters.
#include <cstdint>

#include "platform/HostStatistics.h"

namespace mm {

// Byte counts of one memory sample; zero when made.
struct SSMemoryInfo {
    uint64_t totalMemory = 0;
    uint64_t freeMemory = 0;
    uint64_t wiredMemory = 0;
    uint64_t activeMemory = 0;
    uint64_t inactiveMemory = 0;
    uint64_t usedMomory = 0;  // total - free - inactive
    uint64_t pageIn = 0;
    uint64_t pageOut = 0;
    uint64_t virtualMemory = 0;

    // used ÷ total × 100 (0 for an empty record).
    double usedPercent() const {
        return totalMemory ? double(usedMomory) / double(totalMemory) * 100.0 : 0.0;
    }
};

class SSMemoryMonitor {
  public:
    // 0, or the errno of the query that failed (the previous counters are kept then).
    int getMemoryInfo();
    // A fresh sample.
    SSMemoryInfo usagePercent();

    uint64_t pagesize = 4096;
    uint64_t totalMemory = 0;
    platform::VmStatistics statistics;
};

}  // namespace mm
