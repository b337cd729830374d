/*
 * Runs the Qt main queue with a real worker thread and a real event loop, and checks the thread,
 * the order and the delay of what the worker posts.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <atomic>

#include "app/shell/QtMainQueue.h"
#include "core/common/Job.h"

namespace mm::app {
namespace {

// Runs tasks posted from other threads on the GUI thread, in order, and delayed ones after their delay.
TEST(QtMainQueue, RunsTasksOnTheGuiThreadInOrder) {
    auto queue = std::make_shared<QtMainQueue>(QCoreApplication::instance());
    dispatch::installMainQueue(queue);
    QThread* gui = QThread::currentThread();
    // Needs no lock, as the tasks that append to it are meant to run on the GUI thread alone.
    std::vector<int> order;
    std::atomic<bool> allOnGui{true};
    std::atomic<bool> syncDone{false};
    dispatch::Receiver screen;
    Job job;
    job.start([&](std::stop_token) {
        EXPECT_FALSE(queue->isMainThread());
        // Posted first but expected last: the 50 ms delay has to let 1 and 2 go ahead.
        dispatch::mainAfter(screen, std::chrono::milliseconds(50), [&] {
            allOnGui = allOnGui && QThread::currentThread() == gui;
            order.push_back(3);
        });
        dispatch::main(screen, [&] { order.push_back(1); });
        syncDone = dispatch::mainSync(screen, [&] {
            allOnGui = allOnGui && QThread::currentThread() == gui;
            order.push_back(2);
        });
    });
    // The loop must turn before the join. The worker is blocked in mainSync until this thread runs
    // its task, so joining first would leave both waiting for each other.
    EXPECT_TRUE(QTest::qWaitFor([&] { return order.size() == 3; }, 5000));
    job.join();
    EXPECT_TRUE(syncDone);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(allOnGui);
    EXPECT_TRUE(queue->isMainThread());
    dispatch::installMainQueue(nullptr);
}

}  // namespace
}  // namespace mm::app
