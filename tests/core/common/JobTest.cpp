#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "core/common/Dispatch.h"
#include "core/common/Job.h"

namespace mm {
namespace {

class JobTest : public ::testing::Test {
  protected:
    void SetUp() override {
        queue_ = std::make_shared<dispatch::ManualQueue>();
        dispatch::installMainQueue(queue_);
    }
    void TearDown() override {
        dispatch::reopenMainQueue();
        dispatch::installMainQueue(nullptr);
    }
    std::shared_ptr<dispatch::ManualQueue> queue_;
};

TEST_F(JobTest, EndIsDeliveredToALiveReceiverAndDroppedForAGoneOne) {
    int ended = 0;
    Job job;
    {
        dispatch::Receiver alive;
        job.start([](std::stop_token) {}, alive, [&] { ++ended; });
        job.join();
        queue_->drain();
        EXPECT_EQ(ended, 1);
        auto gone = std::make_unique<dispatch::Receiver>();
        job.start([](std::stop_token) {}, *gone, [&] { ++ended; });
        job.join();
        gone.reset();  // the screen went before the main queue came round to it
        queue_->drain();
    }
    EXPECT_EQ(ended, 1);
}

TEST_F(JobTest, TheEndOfARunThatWasStartedAgainIsNotDelivered) {
    dispatch::Receiver screen;
    std::vector<int> ended;
    Job job;
    job.start([](std::stop_token) {}, screen, [&] { ended.push_back(1); });
    job.join();  // its end is queued
    job.start([](std::stop_token) {}, screen, [&] { ended.push_back(2); });
    job.join();
    queue_->drain();
    EXPECT_EQ(ended, std::vector<int>{2});
}

TEST_F(JobTest, StopReachesTheBodyAndJoinWaitsForIt) {
    std::atomic<bool> sawStop{false};
    Job job;
    job.start([&](std::stop_token stop) {
        while (!stop.stop_requested()) std::this_thread::yield();
        sawStop = true;
    });
    EXPECT_TRUE(job.running() || sawStop);
    job.stop();
    EXPECT_TRUE(sawStop);
    EXPECT_FALSE(job.running());
}

TEST_F(JobTest, StopAllJobsStopsAndJoinsEveryRunningJob) {
    std::atomic<int> stopped{0};
    auto body = [&](std::stop_token stop) {
        while (!stop.stop_requested()) std::this_thread::yield();
        ++stopped;
    };
    Job a, b;
    a.start(body);
    b.start(body);
    stopAllJobs();
    EXPECT_EQ(stopped, 2);
    EXPECT_EQ(runningJobCount(), 0u);
}

TEST_F(JobTest, MainSyncReturnsWhenTheQueueClosesInsteadOfWaitingForever) {
    dispatch::Receiver screen;
    std::atomic<int> result{-1};
    bool ran = false;
    Job job;
    job.start([&](std::stop_token) { result = dispatch::mainSync(screen, [&] { ran = true; }) ? 1 : 0; });
    ASSERT_TRUE(queue_->waitForTask(std::chrono::seconds(10)));  // the task is queued; the main thread quits
    dispatch::closeMainQueue();
    job.join();
    EXPECT_EQ(result, 0);
    queue_->drain();  // a queue that still runs it later finds it cancelled
    EXPECT_FALSE(ran);
}

TEST_F(JobTest, MainSyncAnswersWhetherTheTaskRan) {
    Job job;
    std::atomic<int> answers{0};
    auto receiver = std::make_unique<dispatch::Receiver>();
    job.start([&](std::stop_token) {
        if (dispatch::mainSync(*receiver, [] {})) answers += 1;
    });
    ASSERT_TRUE(queue_->waitForTask(std::chrono::seconds(10)));
    queue_->drain();
    job.join();
    EXPECT_EQ(answers, 1);

    bool ran = false;
    job.start([&](std::stop_token) {
        if (!dispatch::mainSync(*receiver, [&] { ran = true; })) answers += 10;
    });
    ASSERT_TRUE(queue_->waitForTask(std::chrono::seconds(10)));
    receiver.reset();  // gone before its task came up: dropped, and the job is told so
    queue_->drain();
    job.join();
    EXPECT_EQ(answers, 11);
    EXPECT_FALSE(ran);
}

TEST_F(JobTest, JoiningOnTheMainThreadReleasesABodyWaitingForIt) {
    // A screen that goes while its job waits for the GUI thread: the join must not deadlock.
    dispatch::Receiver screen;
    std::atomic<bool> answered{false};
    Job job;
    job.start([&](std::stop_token) { answered = !dispatch::mainSync(screen, [] {}); });
    ASSERT_TRUE(queue_->waitForTask(std::chrono::seconds(10)));
    job.stop();  // on the main thread, with the task still queued
    EXPECT_TRUE(answered);
}

}  // namespace
}  // namespace mm
