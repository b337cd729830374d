#pragma once
// The shared pause switch of the tree scan. Workers park on a condition variable while it is on, so a
// pause costs nothing and a resume or a stop takes effect at once.
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace mm::largefiles {

class Progress {
  public:
    static Progress& shareInit();

    // Toggles the pause; answers whether the scan is now paused.
    bool isContinue();
    bool isScanPause() const { return isScanPause_.load(std::memory_order_relaxed); }
    // Blocks the calling walker while the pause is on and `stop` is not set.
    void isPause(const std::atomic<bool>& stop);
    // Wakes the parked walkers so they see a stop request.
    void wakeAll();

  private:
    std::atomic<bool> isScanPause_{false};
    std::mutex lock_;
    std::condition_variable changed_;
};

}  // namespace mm::largefiles
