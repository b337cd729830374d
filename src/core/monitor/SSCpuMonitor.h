#pragma once
// The processors' load since the previous sample. The previous sample is one for the whole process,
// under one lock: when the status popover and the process manager both sample, each result covers the
// time since the last sample taken by either.
#include <cstdint>
#include <optional>
#include <vector>

namespace mm {

struct CpuLoad {
    double user = 0;    // (user + nice) share of the interval
    double system = 0;  // system share
};

class SSCpuMonitor {
  public:
    // Logical processors (0 when the kernel cannot say).
    uint32_t getNumCPUs() const;
    // One entry per processor in kernel order; empty when there was no previous sample (or the number of
    // processors changed); nullopt when the kernel query fails.
    std::optional<std::vector<CpuLoad>> monitorCPU();

    // Forgets the process-wide previous sample (tests start from a first sample).
    static void resetPreviousSample();
};

// The load of one pass: the mean of user + system over `cpuCount` processors, clamped to 0…1; nullopt
// when the sample is missing or does not have exactly `cpuCount` entries.
std::optional<float> averageLoad(const std::optional<std::vector<CpuLoad>>& sample, uint32_t cpuCount);

}  // namespace mm
