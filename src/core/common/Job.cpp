#include "core/common/Job.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace mm {

struct Job::State {
    std::mutex lock;
    std::condition_variable joined;
    std::jthread thread;  // guarded by `lock`; moved out by the one who joins it
    std::stop_source stopSource;
    bool joining = false;
    std::atomic<bool> running{false};
    // Set (on the thread that starts jobs) when the job was started again: this run's end, still queued
    // perhaps, is no longer news.
    std::atomic<bool> superseded{false};
    std::atomic<double> progress{0};

    void requestStop() {
        std::lock_guard guard(lock);
        stopSource.request_stop();
    }
    bool stopRequested() {
        std::lock_guard guard(lock);
        return stopSource.stop_requested();
    }

    // Waits for the thread; a second caller waits for the first one's join to be over.
    void join();
};

namespace {

std::mutex gJobsLock;
std::vector<std::shared_ptr<Job::State>> gJobs;  // every job started and not yet joined

void enroll(const std::shared_ptr<Job::State>& state) {
    std::lock_guard guard(gJobsLock);
    gJobs.push_back(state);
}

void leave(const Job::State* state) {
    std::lock_guard guard(gJobsLock);
    gJobs.erase(std::remove_if(gJobs.begin(), gJobs.end(), [&](const auto& s) { return s.get() == state; }),
                gJobs.end());
}

}  // namespace

void Job::State::join() {
    std::unique_lock guard(lock);
    joined.wait(guard, [&] { return !joining; });
    if (!thread.joinable() || thread.get_id() == std::this_thread::get_id()) return;
    std::jthread finished = std::move(thread);
    joining = true;
    guard.unlock();
    // A body waiting in mainSync for the thread that now waits for it is let go.
    const bool onMainThread = dispatch::mainQueue().isMainThread();
    if (onMainThread) dispatch::beginMainThreadWait();
    finished.join();
    if (onMainThread) dispatch::endMainThreadWait();
    leave(this);
    guard.lock();
    joining = false;
    joined.notify_all();
}

Job::~Job() {
    stop();
}

void Job::start(Body body) {
    launch(std::move(body), {}, nullptr);
}

void Job::start(Body body, const dispatch::Receiver& receiver, dispatch::Task onEnd) {
    launch(std::move(body), receiver.token(), std::move(onEnd));
}

void Job::launch(Body body, dispatch::Receiver::Token receiver, dispatch::Task onEnd) {
    stop();
    if (state_) state_->superseded.store(true);
    state_ = std::make_shared<State>();
    state_->running.store(true, std::memory_order_release);
    enroll(state_);
    std::function<void()> deliverEnd;
    if (onEnd) {
        // The end is delivered only for the latest run of this job, to a receiver that is still there.
        deliverEnd = [run = std::weak_ptr<State>(state_), receiver = std::move(receiver),
                      onEnd = std::move(onEnd)] {
            dispatch::main(receiver, [run, onEnd] {
                const auto state = run.lock();
                if (state && !state->superseded.load()) onEnd();
            });
        };
    }
    std::lock_guard guard(state_->lock);
    state_->thread = std::jthread(
        [state = state_, body = std::move(body), deliverEnd = std::move(deliverEnd)](std::stop_token stop) {
            body(stop);
            state->running.store(false, std::memory_order_release);
            if (deliverEnd) deliverEnd();
        });
    state_->stopSource = state_->thread.get_stop_source();
}

void Job::requestStop() {
    if (state_) state_->requestStop();
}

void Job::join() {
    if (state_) state_->join();
}

bool Job::running() const {
    return state_ && state_->running.load(std::memory_order_acquire);
}

bool Job::stopRequested() const {
    return state_ && state_->stopRequested();
}

void Job::setProgress(double value) {
    if (state_) state_->progress.store(value, std::memory_order_relaxed);
}

double Job::progress() const {
    return state_ ? state_->progress.load(std::memory_order_relaxed) : 0;
}

void stopAllJobs() {
    std::vector<std::shared_ptr<Job::State>> jobs;
    {
        std::lock_guard guard(gJobsLock);
        jobs = gJobs;
    }
    for (auto& job : jobs) job->requestStop();
    for (auto& job : jobs) job->join();
}

size_t runningJobCount() {
    std::lock_guard guard(gJobsLock);
    return static_cast<size_t>(
        std::count_if(gJobs.begin(), gJobs.end(), [](const auto& s) { return s->running.load(); }));
}

}  // namespace mm
