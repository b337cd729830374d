#pragma once
// Background work as jobs. A job owns its thread (a std::jthread with its stop token): it can be asked to
// stop, it is joined, never detached, and it tells when it ended. Every running job is known to the
// process, so the application stops and joins them all when it quits, before the process-wide objects
// they use go away.
//
//     Job scan_;
//     scan_.start([this](std::stop_token stop) { walk(stop); },
//                 receiver_, [this] { showResult(); });  // on the main queue, unless the screen is gone
#include <atomic>
#include <functional>
#include <memory>
#include <stop_token>

#include "core/common/Dispatch.h"

namespace mm {

class Job {
  public:
    using Body = std::function<void(std::stop_token)>;

    Job() = default;
    // Stops the job and waits for its thread.
    ~Job();
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;

    // Runs `body` on a thread of its own; a previous run is stopped and joined first. When the body
    // returns, `onEnd` (if any) is delivered to `receiver` on the main queue, unless the receiver has gone
    // or the job was started again meanwhile (a stale end is never delivered).
    void start(Body body);
    void start(Body body, const dispatch::Receiver& receiver, dispatch::Task onEnd);

    // Asks the body to stop (its stop token); does not wait.
    void requestStop();
    // Waits until the body has returned (at once when not started). Never call it from the job itself.
    void join();
    // Both.
    void stop() {
        requestStop();
        join();
    }
    // Whether the body is still running.
    bool running() const;
    bool stopRequested() const;

    // A figure of the job's own choosing (a percentage, a count) for a screen's poll.
    void setProgress(double value);
    double progress() const;

    struct State;

  private:
    void launch(Body body, dispatch::Receiver::Token receiver, dispatch::Task onEnd);

    // Shared with the thread and with stopAllJobs, so whichever joins last never finds it gone.
    std::shared_ptr<State> state_;
};

// Asks every running job to stop, then joins them all. Called by the application as it quits, after the
// main queue was closed, so a job waiting for the main thread is not left waiting.
void stopAllJobs();
// How many jobs are running (for tests).
size_t runningJobCount();

}  // namespace mm
