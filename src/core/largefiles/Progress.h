#pragma once
// The shared pause switch of the tree scan. Walkers park on a condition variable while it is on, so a
// pause costs nothing and a resume or a stop takes effect at once.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stop_token>

namespace mm {

class Progress {
  public:
    static Progress& shareInit();

    // Toggles the pause; answers whether the scan is now paused.
    bool isContinue();
    bool isScanPause() const { return isScanPause_.load(std::memory_order_relaxed); }
    // Blocks the calling walker while the pause is on and no stop is requested.
    void isPause(const std::stop_token& stop);

  private:
    std::atomic<bool> isScanPause_{false};
    std::mutex lock_;
    std::condition_variable_any changed_;
};

}  // namespace mm
