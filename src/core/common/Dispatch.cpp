#include "core/common/Dispatch.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>

namespace mm::dispatch {

namespace {

std::mutex gQueueLock;
std::shared_ptr<MainQueue> gQueue;

std::atomic<bool> gClosed{false};
// mainSync's waiters all wait on one condition, which closing the queue wakes as well.
std::mutex gSyncLock;
std::condition_variable gSyncDone;
int gMainThreadWaits = 0;  // guarded by gSyncLock

// Whether a queued mainSync task can no longer be served (called with gSyncLock held).
bool mainThreadUnavailable() {
    return gClosed.load() || gMainThreadWaits > 0;
}

Task bound(Receiver::Token receiver, Task task) {
    return [receiver = std::move(receiver), task = std::move(task)] {
        auto life = receiver.lock();
        if (life && life->alive) task();
    };
}

// One mainSync call. The task that carries it marks it done when it has run, or when it is destroyed
// unrun (a queue that drops a task destroys it); a waiter that gives up because the queue closed
// cancels it while it is still queued, so it never runs against the waiter's finished frame.
struct SyncCall {
    enum Stage { Queued, Running, Done, Cancelled };
    Stage stage = Queued;
    bool ran = false;
};

struct SyncTask {
    std::shared_ptr<SyncCall> call;
    ~SyncTask() {
        std::lock_guard guard(gSyncLock);
        if (call->stage == SyncCall::Queued) call->stage = SyncCall::Done;
        gSyncDone.notify_all();
    }
};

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

void main(Receiver::Token receiver, Task task) {
    if (gClosed.load()) return;
    current()->post(bound(std::move(receiver), std::move(task)));
}

bool mainSync(const Receiver& receiver, Task task) {
    auto queue = current();
    auto life = receiver.token().lock();
    if (!life || !life->alive) return false;
    if (queue->isMainThread()) {
        task();
        return true;
    }
    if (gClosed.load()) return false;
    auto call = std::make_shared<SyncCall>();
    {
        auto carrier = std::shared_ptr<SyncTask>(new SyncTask{call});  // no temporary to be destroyed
        queue->post([carrier, token = receiver.token(), &task] {
            {
                std::lock_guard guard(gSyncLock);
                if (carrier->call->stage != SyncCall::Queued) return;
                carrier->call->stage = SyncCall::Running;
            }
            auto alive = token.lock();
            const bool run = alive && alive->alive;
            if (run) task();
            std::lock_guard guard(gSyncLock);
            carrier->call->ran = run;
            carrier->call->stage = SyncCall::Done;
            gSyncDone.notify_all();
        });
    }
    std::unique_lock guard(gSyncLock);
    gSyncDone.wait(guard, [&] {
        return call->stage == SyncCall::Done || (mainThreadUnavailable() && call->stage == SyncCall::Queued);
    });
    if (call->stage == SyncCall::Queued) call->stage = SyncCall::Cancelled;
    return call->ran;
}

void mainAfter(const Receiver& receiver, Duration delay, Task task) {
    if (gClosed.load()) return;
    current()->postAfter(delay, bound(receiver.token(), std::move(task)));
}

void closeMainQueue() {
    std::lock_guard guard(gSyncLock);
    gClosed.store(true);
    gSyncDone.notify_all();
}

void reopenMainQueue() {
    gClosed.store(false);
}

void beginMainThreadWait() {
    std::lock_guard guard(gSyncLock);
    ++gMainThreadWaits;
    gSyncDone.notify_all();
}

void endMainThreadWait() {
    std::lock_guard guard(gSyncLock);
    --gMainThreadWaits;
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
