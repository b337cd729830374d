#pragma once
// The kernel's figures the monitors sample: the processors' tick counters, the virtual-memory counters
// and the size of memory, and what a running process is (its start, its memory, whether it is gone).
#include <sys/types.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace mm::platform {

// One processor's tick counters in the kernel's order; 32 bits each, so they wrap.
struct ProcessorTicks {
    uint32_t user = 0;
    uint32_t system = 0;
    uint32_t idle = 0;
    uint32_t nice = 0;
};

// The virtual-memory statistics record: 15 page counters in this order.
enum VmCounter {
    kVmFree,
    kVmActive,
    kVmInactive,
    kVmWired,
    kVmZeroFill,
    kVmReactivations,
    kVmPageIns,
    kVmPageOuts,
    kVmFaults,
    kVmCopyOnWrite,
    kVmLookups,
    kVmHits,
    kVmPurgeable,
    kVmPurges,
    kVmSpeculative,
    kVmCounterCount
};

struct VmStatistics {
    uint64_t pageSize = 4096;
    uint64_t totalMemory = 0;  // bytes
    std::array<uint32_t, kVmCounterCount> pages{};
};

class HostStatistics {
  public:
    virtual ~HostStatistics() = default;
    // Logical processors; 0 when it cannot be told.
    virtual uint32_t processorCount() = 0;
    // The current counters of every processor, in kernel order; nullopt when the query fails.
    virtual std::optional<std::vector<ProcessorTicks>> processorTicks() = 0;
    // nullopt (with an errno) when the query fails.
    virtual std::optional<VmStatistics> memoryStatistics(int* error = nullptr) = 0;

    // When the process started, in the kernel's clock ticks since boot; nullopt when there is no such
    // process (a number taken over by another process starts at another time).
    virtual std::optional<uint64_t> processStart(pid_t pid) = 0;
    // Resident memory of each process and of every process below it, in bytes, in the order asked (one
    // look at the process table for them all).
    virtual std::vector<uint64_t> residentMemory(const std::vector<pid_t>& pids) = 0;
    // Waits up to `timeout` for the process that started at `start` to be gone; answers whether it is.
    virtual bool waitUntilGone(pid_t pid, uint64_t start, std::chrono::milliseconds timeout) = 0;
};

// The process-wide statistics: the host's unless a test installs another (nullptr restores the host's).
HostStatistics& hostStatistics();
void setHostStatistics(std::shared_ptr<HostStatistics> statistics);
void installHost(std::shared_ptr<HostStatistics> (*makeHost)());

}  // namespace mm::platform
