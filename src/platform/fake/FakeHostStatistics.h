#pragma once
// Kernel figures a test sets: the next processor sample, the memory record, the processes there are.
#include <map>
#include <mutex>

#include "platform/HostStatistics.h"
#include "platform/fake/ScopedFake.h"

namespace mm::platform {

class FakeHostStatistics final : public HostStatistics {
  public:
    uint32_t processorCount() override {
        std::lock_guard guard(lock);
        return count;
    }
    std::optional<std::vector<ProcessorTicks>> processorTicks() override {
        std::lock_guard guard(lock);
        return ticks;
    }
    std::optional<VmStatistics> memoryStatistics(int* error) override {
        std::lock_guard guard(lock);
        if (!memory && error) *error = EIO;
        return memory;
    }
    std::optional<uint64_t> processStart(pid_t pid) override {
        std::lock_guard guard(lock);
        auto it = starts.find(pid);
        if (it == starts.end()) return std::nullopt;
        return it->second;
    }
    std::vector<uint64_t> residentMemory(const std::vector<pid_t>& pids) override {
        std::lock_guard guard(lock);
        std::vector<uint64_t> sizes;
        for (pid_t pid : pids) {
            auto it = resident.find(pid);
            sizes.push_back(it == resident.end() ? 0 : it->second);
        }
        return sizes;
    }

    bool waitUntilGone(pid_t pid, uint64_t start, std::chrono::milliseconds) override {
        std::lock_guard guard(lock);
        auto it = starts.find(pid);
        return it == starts.end() || it->second != start;
    }

    std::mutex lock;  // held by a test that changes the figures while a sampler may read them
    uint32_t count = 0;
    std::optional<std::vector<ProcessorTicks>> ticks;
    std::optional<VmStatistics> memory;
    std::map<pid_t, uint64_t> starts;  // the processes there are, with their start times
    std::map<pid_t, uint64_t> resident;
};

using ScopedFakeHostStatistics = ScopedFake<FakeHostStatistics, HostStatistics, setHostStatistics>;

}  // namespace mm::platform
