/*
 * Turns the kernel's running tick counters into load shares by subtracting the previous sample
 * from the current one. monitorCPU replaces that sample on each successful query, so its first
 * call only sets the starting point and gives no loads. averageLoad then reduces the list to one
 * figure.
 */
#include "core/monitor/SSCpuMonitor.h"

#include <algorithm>
#include <mutex>

#include "platform/HostStatistics.h"

namespace mm {

namespace {

// `exists` tells whether `ticks` can be subtracted from; the lock guards both.
struct PreviousSample {
    std::mutex lock;
    bool exists = false;
    std::vector<platform::ProcessorTicks> ticks;
};

PreviousSample& previous() {
    static PreviousSample sample;
    return sample;
}

// A counter's advance as an unsigned 32-bit subtraction, so a counter that wrapped still gives the right
// difference, widened to 64 bits.
uint64_t advance(uint32_t now, uint32_t before) {
    // From 0xFFFFFFF0 to 0x10 the advance is 0x20, that is 32 ticks.
    return static_cast<uint32_t>(now - before);
}

}  // namespace

uint32_t SSCpuMonitor::getNumCPUs() const {
    return platform::hostStatistics().processorCount();
}

std::optional<std::vector<CpuLoad>> SSCpuMonitor::monitorCPU() {
    auto current = platform::hostStatistics().processorTicks();
    if (!current) return std::nullopt;
    PreviousSample& last = previous();
    std::lock_guard guard(last.lock);
    // A changed processor count makes the old ticks useless, and indexing them by the new count
    // could run past their end.
    if (last.ticks.size() != current->size()) last.exists = false;
    std::vector<CpuLoad> loads;
    if (last.exists) {
        for (size_t i = 0; i < current->size(); ++i) {
            const auto& now = (*current)[i];
            const auto& before = last.ticks[i];
            const uint64_t user = advance(now.user, before.user);
            const uint64_t system = advance(now.system, before.system);
            const uint64_t idle = advance(now.idle, before.idle);
            const uint64_t nice = advance(now.nice, before.nice);
            uint64_t total = user + system + idle + nice;
            // Two samples within one tick have no advance at all; dividing by 1 gives a load of 0
            // instead of 0 / 0.
            if (total == 0) total = 1;
            // With 30 user, 10 nice, 20 system and 40 idle ticks the total is 100, giving 0.4 and
            // 0.2.
            loads.push_back({double(user + nice) / double(total), double(system) / double(total)});
        }
    }
    last.ticks = std::move(*current);
    last.exists = true;
    return loads;
}

void SSCpuMonitor::resetPreviousSample() {
    PreviousSample& last = previous();
    std::lock_guard guard(last.lock);
    last.exists = false;
    last.ticks.clear();
}

std::optional<float> averageLoad(const std::optional<std::vector<CpuLoad>>& sample, uint32_t cpuCount) {
    // The size test also turns away the empty list of a first sample.
    if (!sample || cpuCount == 0 || sample->size() != cpuCount) return std::nullopt;
    float sum = 0;
    for (const CpuLoad& load : *sample) sum += static_cast<float>(load.user + load.system);
    return std::clamp(sum / static_cast<float>(cpuCount), 0.0f, 1.0f);
}

}  // namespace mm
