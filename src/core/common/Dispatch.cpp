#include "core/common/Dispatch.h"

#include <algorithm>
#include <atomic>
#include <future>

namespace mm::dispatch {

namespace {

std::mutex gQueueLock;
std::shared_ptr<MainQueue> gQueue;

std::shared_ptr<MainQueue> current() {
    std::lock_guard guard(gQueueLock);
    if (!gQueue) gQueue = std::make_shared<ManualQueue>();
    return gQueue;
}

}  // namespace

void installMainQueue(std::shared_ptr<MainQueue> queue) {
    std::lock_guard guard(gQueueLock);
    gQueue = std::move(queue);
}

MainQueue& mainQueue() {
    // The installed queue lives until the process ends or another is installed by the owner.
    return *current();
}

void main(Task task) {
    current()->post(std::move(task));
}

void mainSync(Task task) {
    auto queue = current();
    if (queue->isMainThread()) {
        task();
        return;
    }
    std::promise<void> done;
    auto finished = done.get_future();
    queue->post([&] {
        task();
        done.set_value();
    });
    finished.wait();
}

void mainAfter(Duration delay, Task task) {
    current()->postAfter(delay, std::move(task));
}

void background(Task task) {
    std::thread(std::move(task)).detach();
}

ManualQueue::ManualQueue() : owner_(std::this_thread::get_id()) {}

void ManualQueue::post(Task task) {
    {
        std::lock_guard guard(lock_);
        ready_.push_back(std::move(task));
    }
    changed_.notify_all();
}

void ManualQueue::postAfter(Duration delay, Task task) {
    {
        std::lock_guard guard(lock_);
        timed_.push_back({now_ + delay, nextOrder_++, std::move(task)});
    }
    changed_.notify_all();
}

bool ManualQueue::isMainThread() const {
    return std::this_thread::get_id() == owner_;
}

bool ManualQueue::popDue(Task& out) {
    std::lock_guard guard(lock_);
    if (!ready_.empty()) {
        out = std::move(ready_.front());
        ready_.pop_front();
        return true;
    }
    auto due = std::min_element(timed_.begin(), timed_.end(), [](const Timed& a, const Timed& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    if (due == timed_.end() || due->due > now_) return false;
    out = std::move(due->task);
    timed_.erase(due);
    return true;
}

size_t ManualQueue::drain() {
    size_t ran = 0;
    Task task;
    while (popDue(task)) {
        task();
        ++ran;
    }
    return ran;
}

size_t ManualQueue::advance(Duration by) {
    // Step through each due time so that tasks scheduled by tasks see the clock they expect.
    size_t ran = drain();
    const Duration target = [&] {
        std::lock_guard guard(lock_);
        return now_ + by;
    }();
    for (;;) {
        Duration next;
        {
            std::lock_guard guard(lock_);
            auto due = std::min_element(timed_.begin(), timed_.end(),
                                        [](const Timed& a, const Timed& b) { return a.due < b.due; });
            if (due == timed_.end() || due->due > target) {
                now_ = target;
                break;
            }
            next = std::max(due->due, now_);
            now_ = next;
        }
        ran += drain();
    }
    return ran + drain();
}

bool ManualQueue::waitForTask(std::chrono::milliseconds timeout) {
    std::unique_lock guard(lock_);
    return changed_.wait_for(guard, timeout, [&] {
        return !ready_.empty() ||
               std::any_of(timed_.begin(), timed_.end(), [&](const Timed& t) { return t.due <= now_; });
    });
}

Duration ManualQueue::now() const {
    std::lock_guard guard(lock_);
    return now_;
}

size_t ManualQueue::pending() const {
    std::lock_guard guard(lock_);
    return ready_.size() + timed_.size();
}

}  // namespace mm::dispatch
