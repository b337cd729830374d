#pragma once
// The two queues the system is written against: the main queue (where screens live) and background
// work. The application installs a main queue driven by its event loop; tests install a ManualQueue
// and drain it themselves, advancing its clock instead of sleeping.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace mm::dispatch {

using Task = std::function<void()>;
using Duration = std::chrono::steady_clock::duration;

class MainQueue {
  public:
    virtual ~MainQueue() = default;
    virtual void post(Task task) = 0;
    virtual void postAfter(Duration delay, Task task) = 0;
    virtual bool isMainThread() const = 0;
};

// Installs the process-wide main queue (nullptr restores the default manual queue).
void installMainQueue(std::shared_ptr<MainQueue> queue);
MainQueue& mainQueue();

// Runs `task` on the main queue later, in the order posted.
void main(Task task);
// Runs `task` on the main queue and waits for it; runs it at once when already on the main thread.
void mainSync(Task task);
// Runs `task` on the main queue once `delay` has passed.
void mainAfter(Duration delay, Task task);
// Runs `task` on a new background thread.
void background(Task task);

// A main queue that runs nothing until drained. Its clock only moves when told to.
class ManualQueue : public MainQueue {
  public:
    ManualQueue();
    void post(Task task) override;
    void postAfter(Duration delay, Task task) override;
    bool isMainThread() const override;

    // Runs every task that is due, including tasks posted while draining; answers how many ran.
    size_t drain();
    // Moves the clock forward and runs what became due.
    size_t advance(Duration by);
    // Waits (really) until at least one task is queued or `timeout` passes; answers whether one is.
    bool waitForTask(std::chrono::milliseconds timeout);
    Duration now() const;
    size_t pending() const;

  private:
    struct Timed {
        Duration due;
        uint64_t order;
        Task task;
    };
    bool popDue(Task& out);

    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::deque<Task> ready_;
    std::vector<Timed> timed_;
    Duration now_{};
    uint64_t nextOrder_ = 0;
    std::thread::id owner_;
};

}  // namespace mm::dispatch
