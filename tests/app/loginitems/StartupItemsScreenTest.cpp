/*
 * Exercises the startup-items screen against a fake list of login items and a hand-pumped main
 * queue. A refresh runs as a job that delivers its rows through the queue, so tests ask for one
 * and call refreshed() before they read the table. Ticks change only the screen's own state, while
 * additions and removals go to the fake list and reach the table through another refresh.
 */
#include "app/loginitems/StartupItemsViewController.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTableWidget>
#include <filesystem>

#include "app/toolkit/CheckBoxCell.h"
#include "core/common/Dispatch.h"
#include "platform/fake/FakeEnvironment.h"
#include "platform/fake/FakeLoginItems.h"
#include "support/TempFolder.h"

namespace mm::app {
namespace {

struct StartupItemsScreenTest : ::testing::Test {
    StartupItemsScreenTest() {
        dispatch::installMainQueue(queue);
        tmp.write("Applications/Notes.app/Contents/Info.plist", "");
        tmp.write("bin/agent", "");
        // The slash binds tighter than the plus, so the full path is joined first and the scheme
        // put before it. The first string is the id that a removal reports.
        list->entries = {{"1", "file://" + tmp / "Applications/Notes.app"},
                         {"2", "file://" + tmp / "bin/agent"}};
        screen = std::make_unique<StartupItemsViewController>();
        screen->getView()->resize(740, 560);
    }
    ~StartupItemsScreenTest() override {
        // Destroying the screen stops its refresh job, so this comes before the queue is taken
        // away.
        screen.reset();
        dispatch::installMainQueue(nullptr);
    }
    // Runs the main queue until the refresh has delivered its rows.
    bool refreshed() {
        // At most 500 waits of 20 ms, about ten seconds, then false. With no refresh running it
        // returns true at once, so one must have been started first.
        for (int i = 0; i < 500 && screen->isScan(); ++i) {
            queue->waitForTask(std::chrono::milliseconds(20));
            queue->drain();
        }
        return !screen->isScan();
    }
    // Column 2 keeps the name of its check box picture in the user role; its text is not used. The
    // row must exist.
    QString tick(int row) const { return screen->tableView()->item(row, 2)->data(Qt::UserRole).toString(); }

    testing::TempFolder tmp;
    platform::ScopedFakeLoginItems list;
    // Initialised before the constructor body runs, which installs it.
    std::shared_ptr<dispatch::ManualQueue> queue = std::make_shared<dispatch::ManualQueue>();
    std::unique_ptr<StartupItemsViewController> screen;
};

TEST_F(StartupItemsScreenTest, ANavigationClickRefreshesTheRows) {
    EXPECT_EQ(screen->tableView()->rowCount(), 0);  // rows come with the first refresh
    // No separate refresh call follows; the rows arrive after this query alone.
    EXPECT_TRUE(screen->isCanClick());
    ASSERT_TRUE(refreshed());
    ASSERT_EQ(screen->tableView()->rowCount(), 2);
    // Notes.app is split into a name and a type column.
    EXPECT_EQ(screen->tableView()->item(0, 0)->text(), QString("Notes"));
    EXPECT_EQ(screen->tableView()->item(0, 1)->text(), QString("app"));
    EXPECT_EQ(screen->headerBox()->imageName(), QString(kCheckBoxUnselected));
    EXPECT_FALSE(screen->removeButton()->isEnabled());
}

TEST_F(StartupItemsScreenTest, TicksDriveTheHeaderBoxAndTheRemoveButton) {
    screen->updateLoginItemsList();
    ASSERT_TRUE(refreshed());
    // Switches the tick of one row. One of two rows gives a half-checked header, both give a
    // checked one, and clicking the checked header clears them all.
    screen->setHideStar(0);
    EXPECT_EQ(tick(0), QString(kCheckBoxChecked));
    EXPECT_EQ(screen->headerBox()->imageName(), QString(kCheckBoxHalfChecked));
    EXPECT_TRUE(screen->removeButton()->isEnabled());
    screen->setHideStar(1);
    EXPECT_EQ(screen->headerBox()->imageName(), QString(kCheckBoxChecked));
    screen->headerBox()->click();
    EXPECT_EQ(screen->headerBox()->imageName(), QString(kCheckBoxUnselected));
    EXPECT_EQ(tick(1), QString(kCheckBoxUnselected));
}

TEST_F(StartupItemsScreenTest, RemovalLeavesTheRowsToTheChangeItCauses) {
    screen->updateLoginItemsList();
    ASSERT_TRUE(refreshed());
    screen->setHideStar(1);
    screen->removeButtonActoion();
    // Row 1 is the entry with id "2", and the id is what the list is given.
    EXPECT_EQ(list->removed, std::vector<std::string>{"2"});
    EXPECT_EQ(screen->tableView()->rowCount(), 2);  // not edited by the removal itself
    EXPECT_FALSE(screen->removeButton()->isEnabled());
    list->announceChange();
    // The announcement travels through the queue. Without this drain isScan() could still be
    // false, and refreshed() would return before the new refresh had begun.
    queue->drain();
    ASSERT_TRUE(refreshed());
    EXPECT_EQ(screen->tableView()->rowCount(), 1);
}

TEST_F(StartupItemsScreenTest, AddingPutsTheChoicesLastAndCancellingDoesNothing) {
    platform::ScopedFakeEnvironment env;
    env->root = tmp.path();
    std::string startedIn;
    // Replaces the modal panel, which would block the test; the returned paths are the user's
    // choices.
    screen->runOpenPanel = [&](const std::string& folder) {
        startedIn = folder;
        return std::vector<std::string>{tmp.folder("Projects")};
    };
    screen->addButtonAction();
    EXPECT_EQ(startedIn, tmp / "Applications");  // the Mac's folder, below the root prefix
    EXPECT_EQ(list->inserted, std::vector<std::string>{tmp / "Projects"});
    ASSERT_TRUE(refreshed());
    ASSERT_EQ(screen->tableView()->rowCount(), 3);
    // The added folder is the last row, and having no extension it has an empty type.
    EXPECT_EQ(screen->tableView()->item(2, 1)->text(), QString(""));

    screen->runOpenPanel = [](const std::string&) { return std::vector<std::string>{}; };
    screen->addButtonAction();
    // An empty choice inserts nothing and starts no refresh.
    EXPECT_EQ(list->inserted.size(), 1u);
    EXPECT_FALSE(screen->isScan());
}

TEST_F(StartupItemsScreenTest, AScreenGoneBeforeItsRowsArriveGetsNothing) {
    screen->updateLoginItemsList();
    screen.reset();  // the refresh job is stopped and joined; its delivery is dropped
    // A delivery still in the queue would run here, so reaching the end without touching the
    // destroyed screen is the whole check.
    queue->drain();
    SUCCEED();
}

}  // namespace
}  // namespace mm::app
