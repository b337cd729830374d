#include "core/largefiles/Progress.h"

namespace mm::largefiles {

Progress& Progress::shareInit() {
    static Progress instance;
    return instance;
}

bool Progress::isContinue() {
    bool paused;
    {
        std::lock_guard guard(lock_);
        paused = !isScanPause_.load();
        isScanPause_.store(paused);
    }
    changed_.notify_all();
    return paused;
}

void Progress::isPause(const std::atomic<bool>& stop) {
    if (!isScanPause_.load(std::memory_order_relaxed)) return;
    std::unique_lock guard(lock_);
    changed_.wait(guard, [&] { return !isScanPause_.load() || stop.load(); });
}

void Progress::wakeAll() {
    // Taking the lock orders the caller's stop flag before a walker's check of it.
    { std::lock_guard guard(lock_); }
    changed_.notify_all();
}

}  // namespace mm::largefiles
