#pragma once
// The two queues the system is written against: the main queue (where screens live) and background
// work. The application installs a main queue driven by its event loop; tests install a ManualQueue
// and drain it themselves, advancing its clock instead of sleeping.
#include <atomic>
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

// The lifetime of something that receives deliveries on the main queue (a screen, a controller). It is
// a member of the receiving object and goes with it; a delivery bound to it that runs after that is
// dropped. It is made and destroyed on the main thread, where deliveries run, so the check cannot race.
class Receiver {
  public:
    struct Life {
        std::atomic<bool> alive{true};
    };
    using Token = std::weak_ptr<Life>;

    Receiver() : life_(std::make_shared<Life>()) {}
    ~Receiver() { life_->alive = false; }
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;

    Token token() const { return life_; }

  private:
    std::shared_ptr<Life> life_;
};

// Installs the process-wide main queue (nullptr restores the default manual queue).
void installMainQueue(std::shared_ptr<MainQueue> queue);
MainQueue& mainQueue();

// Runs `task` on the main queue later, in the order posted, unless its receiver is gone by then.
void main(Receiver::Token receiver, Task task);
inline void main(const Receiver& receiver, Task task) {
    main(receiver.token(), std::move(task));
}
// Runs `task` on the main queue and waits for it; runs it at once when already on the main thread.
// Answers false, without waiting further, when the task was dropped: its receiver went, or the main
// queue was closed (the application is quitting).
bool mainSync(const Receiver& receiver, Task task);
// Runs `task` on the main queue once `delay` has passed, unless its receiver is gone by then.
void mainAfter(const Receiver& receiver, Duration delay, Task task);

// Closes the main queue: what is posted from now on is dropped, and every mainSync waiting returns.
// The application closes it as it quits, before it stops and joins the running jobs.
void closeMainQueue();
// Opens it again (tests that quit an application and start another).
void reopenMainQueue();

// While the main thread waits for a background thread (a job being joined), a mainSync of that thread
// could never be served: the main thread brackets such waits with these, and every mainSync whose task
// is still queued returns false meanwhile.
void beginMainThreadWait();
void endMainThreadWait();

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
