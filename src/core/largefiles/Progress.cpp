/*
 * Keeps one pause flag for the whole process; a running walker pays a single atomic load for each
 * check.
 */
#include "core/largefiles/Progress.h"

namespace mm {

Progress& Progress::shareInit() {
    static Progress instance;
    return instance;
}

bool Progress::isContinue() {
    bool paused;
    {
        // Flipping the flag under the lock keeps a walker from missing the wake-up between its
        // test and its sleep.
        std::lock_guard guard(lock_);
        paused = !isScanPause_.load();
        isScanPause_.store(paused);
    }
    changed_.notify_all();
    return paused;
}

void Progress::isPause(const std::stop_token& stop) {
    if (!isScanPause_.load(std::memory_order_relaxed)) return;
    std::unique_lock guard(lock_);
    // A stop request wakes the wait by itself.
    changed_.wait(guard, stop, [&] { return !isScanPause_.load(); });
}

}  // namespace mm
