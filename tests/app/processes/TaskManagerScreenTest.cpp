/*
 * Drives the process list screen against a fake workspace, fake host statistics and a main queue
 * whose clock is moved by hand. Set-up fills the fakes, builds the screen and settles, so a test
 * begins with Notes and Mail listed and ticked. A test then changes a fake, presses a button or
 * moves the clock, settles again and reads the widgets. Quit commands go to a recorder that edits
 * the fake process table, so no real process is touched.
 */
#include "app/processes/TaskManagerViewController.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include "app/toolkit/CheckBoxCell.h"
#include "core/common/Dispatch.h"
#include "platform/fake/FakeHostStatistics.h"
#include "platform/fake/FakeWorkspace.h"

namespace mm::app {
namespace {

using platform::ProcessorTicks;

struct TaskManagerScreenTest : ::testing::Test {
    TaskManagerScreenTest() {
        dispatch::installMainQueue(queue);
        SSCpuMonitor::resetPreviousSample();
        // The second entry carries the number of the test process itself; the screen has to leave
        // it out, so the tests see two rows and not three.
        workspace->applications = {{"Notes.app", 10, "/Applications/Notes.app", ""},
                                   {"VelmoraMac管家", ::getpid(), "/Applications/VelmoraMac管家.app", ""},
                                   {"Mail", 11, "/Applications/Mail.app", ""}};
        host->count = 4;
        host->ticks = std::vector<ProcessorTicks>(4, {0, 0, 0, 0});
        host->starts = {{10, 1}, {11, 2}};
        platform::VmStatistics memory;
        // The total is 100 units of 4096 and 60 pages are free, so 40 of 100 are in use: the 40.0%
        // the first test expects.
        memory.totalMemory = 100 * 4096;
        memory.pages[platform::kVmFree] = 60;
        host->memory = memory;
        screen = std::make_unique<TaskManagerViewController>();
        screen->runCommand = [this](const std::vector<std::string>& argv) {
            commands.push_back(argv);
            std::lock_guard guard(host->lock);
            // argv[2] is the process number, and losing its start entry is what makes a process
            // count as gone. Mail keeps its entry although 0 is returned for it too, so the exit
            // status alone can't tell the screen who ended.
            if (argv[2] != "11") host->starts.erase(std::stoi(argv[2]));  // Mail will not end
            return 0;
        };
        settle();
    }
    ~TaskManagerScreenTest() override {
        // The screen goes first, while the queue it was built with is still installed.
        screen.reset();
        dispatch::installMainQueue(nullptr);
    }
    // Lets the background work of the screen deliver what it found.
    void settle() {
        for (int i = 0; i < 50; ++i) {
            queue->waitForTask(std::chrono::milliseconds(20));
            // An empty drain ends the loop from the fifth round on, which gives slow background
            // work a few waits to post its result; 50 rounds are the limit.
            if (queue->drain() == 0 && i > 3) break;
        }
    }
    void afterSeconds(int seconds) {
        queue->advance(std::chrono::seconds(seconds));
        settle();
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (int i = 0; i < screen->tableView()->rowCount(); ++i)
            out.push_back(screen->tableView()->item(i, 1)->text().toStdString());
        return out;
    }

    std::shared_ptr<dispatch::ManualQueue> queue = std::make_shared<dispatch::ManualQueue>();
    platform::ScopedFakeWorkspace workspace;
    platform::ScopedFakeHostStatistics host;
    std::unique_ptr<TaskManagerViewController> screen;
    std::vector<std::vector<std::string>> commands;
};

TEST_F(TaskManagerScreenTest, ListsTheRunningApplicationsTickedAndPicksUpNewOnesWithinOneCheck) {
    EXPECT_EQ(names(), (std::vector<std::string>{"Notes", "Mail"}));
    EXPECT_EQ(screen->headerBox()->imageName(), QString(kCheckBoxChecked));
    EXPECT_EQ(screen->memoryLabel()->text(), QString("40.0%"));
    workspace->applications.push_back({"Maps", 12, "/Applications/Maps.app", ""});
    host->starts[12] = 3;
    afterSeconds(3);
    EXPECT_EQ(names(), (std::vector<std::string>{"Notes", "Mail", "Maps"}));
    EXPECT_EQ(screen->tableView()->item(2, 0)->data(Qt::UserRole).toString(), QString(kCheckBoxChecked));
}

TEST_F(TaskManagerScreenTest, TheFiguresComeEveryThreeSecondsFromTheSharedSamplers) {
    {
        std::lock_guard guard(host->lock);
        // Each processor goes from zero to 100 ticks in all, and the expected 20.0% counts 10 + 10
        // of them as busy.
        host->ticks = std::vector<ProcessorTicks>(4, {10, 10, 80, 0});
    }
    afterSeconds(3);
    EXPECT_EQ(screen->cpuLabel()->text(), QString("20.0%"));
    int readings = 0;
    screen->readTemperature = [&] { return std::optional<int>(++readings + 40); };
    // With the 3 seconds above this makes 60. The label shows 1 + 40 = 41, so a reading at each
    // three-second check would have given a higher figure.
    afterSeconds(57);
    EXPECT_EQ(screen->temperatureLabel()->text(), QString("41°"));  // the first reading, a minute in
}

TEST_F(TaskManagerScreenTest, AnApplicationThatQuitStaysUntilTheRefreshButton) {
    // Mail is the last entry, so it is the one that quits; two timed checks must still leave its
    // row in place.
    workspace->applications.pop_back();
    afterSeconds(3);
    afterSeconds(3);
    EXPECT_EQ(names(), (std::vector<std::string>{"Notes", "Mail"}));
    screen->refButtonAction();
    settle();
    EXPECT_EQ(names(), std::vector<std::string>{"Notes"});
}

TEST_F(TaskManagerScreenTest, HeaderBoxTicksAllOrNoneAndFollowsTheRows) {
    screen->changeCloseButtonState(0);
    EXPECT_EQ(screen->headerBox()->imageName(), QString(kCheckBoxHalfChecked));
    EXPECT_EQ(screen->selectAllButSt(), 2);
    // From the half-ticked state a press ticks all rows, and the next press clears them, which
    // also disables the quit button.
    screen->setAllSelectOrNoSelect();
    EXPECT_EQ(screen->headerBox()->imageName(), QString(kCheckBoxChecked));
    screen->setAllSelectOrNoSelect();
    EXPECT_EQ(screen->headerBox()->imageName(), QString(kCheckBoxUnselected));
    EXPECT_FALSE(screen->quitButton()->isEnabled());
}

TEST_F(TaskManagerScreenTest, ForceQuitDropsOnlyTheRowsWhoseProcessIsGone) {
    screen->closeButtonAction();
    settle();
    EXPECT_EQ(commands.size(), 2u);
    EXPECT_EQ(names(), std::vector<std::string>{"Mail"});  // it could not be ended: kept, and said so
    EXPECT_TRUE(screen->messageLabel()->text().contains("Mail"));
}

TEST_F(TaskManagerScreenTest, AProcessNumberTakenOverByAnotherProcessIsNeverSignalled) {
    {
        std::lock_guard guard(host->lock);
        // The start value recorded for 10 was 1. A different one under the same number means
        // another process, so the Notes row is dropped without a command.
        host->starts[10] = 99;  // Notes quit and its number went to something else
    }
    screen->changeCloseButtonState(1);  // only Notes ticked
    screen->closeButtonAction();
    settle();
    EXPECT_TRUE(commands.empty());
    EXPECT_EQ(names(), std::vector<std::string>{"Mail"});
}

}  // namespace
}  // namespace mm::app
