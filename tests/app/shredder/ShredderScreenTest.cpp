/*
 * Drives the file shredder's screen from adding paths to the result of an erase, on real files in
 * a temporary folder. The fixture puts a hand-run queue in place of the main queue, so background
 * results and timers reach the screen only when a test drains or advances it. A typical test adds
 * paths, changes their marks, opens the erase window, clicks its buttons and waits for an end
 * view, then compares the result records with what is left on disk. The file system name, the
 * erase tool and the stored settings are under the test's control.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "app/shredder/FileShareController.h"
#include "core/common/Dispatch.h"
#include "platform/fake/FakeUserDefaults.h"
#include "support/TempFolder.h"

namespace mm::app {
namespace {

// lstat does not follow links, so a link whose target is gone still counts as existing. A failed
// call of any kind counts as absent.
bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

class ShredderScreen : public ::testing::Test {
  protected:
    ShredderScreen() : queue_(std::make_shared<dispatch::ManualQueue>()) {
        // The queue is installed before the screen is built, so whatever the screen posts from its
        // constructor on lands here.
        dispatch::installMainQueue(queue_);
        // The lambda reads fileSystem_ at each call, so a test can change the reported file system
        // after the screen has been built.
        screen_ = std::make_unique<FileShareController>([this](const std::string&) { return fileSystem_; });
        screen_->setEraserTool(std::string(MM_BIN_DIR) + "/resources/srm");
        screen_->getView()->resize(900, 560);
    }
    ~ShredderScreen() override {
        // The screen goes while its queue is still installed, so anything it does with the main
        // queue on the way out finds one.
        screen_.reset();
        dispatch::installMainQueue(nullptr);
    }
    template <typename Done>
    bool runUntil(Done done) {
        // The limit only bounds a hung run. The condition is tested before the clock, so a run
        // that finishes on the last pass still succeeds.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            // Waits briefly for work from other threads, runs it on this one, then lets Qt deliver
            // its own events. Without the drain a finished job would not reach the window.
            queue_->waitForTask(std::chrono::milliseconds(20));
            queue_->drain();
            QApplication::processEvents();
        }
        return true;
    }
    ShredProgressWindowController& openEraseWindow() {
        screen_->erasreButtonAction();
        EXPECT_NE(screen_->eraseWindow(), nullptr);
        return *screen_->eraseWindow();
    }
    // "继续", then the run until its end view.
    ShredProgressWindowController::Page eraseToEnd() {
        auto& window = openEraseWindow();
        window.button("continueButton")->click();
        // The comparison takes in both end views, so the wait also ends on Failure; the caller
        // checks which one it was.
        EXPECT_TRUE(runUntil([&] { return window.page() >= ShredProgressWindowController::Page::Success; }));
        return window.page();
    }

    platform::ScopedFakeUserDefaults defaults_;
    std::shared_ptr<dispatch::ManualQueue> queue_;
    mm::testing::TempFolder temp_;
    std::string fileSystem_ = "ext4";
    std::unique_ptr<FileShareController> screen_;
};

TEST_F(ShredderScreen, AddingShowsTheListAndTheHeaderBoxFollowsTheMarks) {
    EXPECT_FALSE(screen_->onListPage());
    const std::string file = temp_.write("a.txt", "aaa");
    // The same path is given twice, so three paths make two entries.
    screen_->viewDragAction({file, temp_.write("b.txt", "b"), file});
    ASSERT_TRUE(screen_->onListPage());
    EXPECT_EQ(screen_->entries().size(), 2u);
    EXPECT_EQ(screen_->table()->rowCount(), 2);
    // New entries arrive marked, which is why the header starts out fully ticked and erasing is
    // possible straight away.
    EXPECT_EQ(screen_->headerImage(), "checkbox-checked");
    EXPECT_TRUE(screen_->eraseEnabled());
    screen_->selectListButton(0);
    // One of two marked gives the half state. The header then marks both before a second use
    // clears them.
    EXPECT_EQ(screen_->headerImage(), "checkbox-halfchecked");
    screen_->setAllSelectOrNoSelect();
    EXPECT_EQ(screen_->headerImage(), "checkbox-checked");
    screen_->setAllSelectOrNoSelect();
    EXPECT_EQ(screen_->headerImage(), "checkbox-unsel");
    // Erasing depends on the marks, not on the list being filled: both entries are still there.
    EXPECT_FALSE(screen_->eraseEnabled());
    screen_->emptyListButtonAction();
    EXPECT_FALSE(screen_->onListPage());
    EXPECT_TRUE(screen_->entries().empty());
}

TEST_F(ShredderScreen, RootEndsTheAdditionAndNtfsShowsTheNotice) {
    // The root comes first and stops the whole addition, so the ordinary file after it is not
    // added either.
    screen_->viewDragAction({"/", temp_.write("a", "1")});
    EXPECT_TRUE(screen_->entries().empty());
    EXPECT_FALSE(screen_->onListPage());
    fileSystem_ = "ntfs3";
    screen_->viewDragAction({temp_.write("b", "2")});
    EXPECT_TRUE(screen_->entries().empty());
    ASSERT_NE(screen_->ntfsNotice(), nullptr);
    EXPECT_TRUE(screen_->ntfsNotice()->isVisible());
}

TEST_F(ShredderScreen, AChosenFolderAndABundleAreErasedAndLeaveTheList) {
    temp_.write("chosen/a/b/deep.txt", std::string(5000, 'x'));
    temp_.write("chosen/top.txt", "t");
    temp_.write("Tool.app/Contents/MacOS/tool", "binary");
    const std::string kept = temp_.write("kept.txt", "not marked");
    screen_->viewDragAction({temp_ / "chosen", temp_ / "Tool.app", kept});
    // Rows follow the order of adding, so 2 is kept.txt. All three start marked, and this call
    // takes its mark away.
    screen_->selectListButton(2);
    EXPECT_TRUE(screen_->isCanClick());
    EXPECT_EQ(eraseToEnd(), ShredProgressWindowController::Page::Success);
    EXPECT_FALSE(exists(temp_ / "chosen"));
    EXPECT_FALSE(exists(temp_ / "Tool.app"));
    EXPECT_TRUE(exists(kept));
    // There is one record for each marked entry, not for each file: the chosen folder holds two
    // files but gives a single record.
    ASSERT_EQ(screen_->deleteErrorArr().size(), 2u);
    EXPECT_EQ(screen_->deleteErrorArr()[0].failStr, "Erased");
    EXPECT_EQ(screen_->deleteErrorArr()[1].failStr, "Erased");
    EXPECT_EQ(screen_->entries().size(), 1u) << "the unmarked entry stays for the next additions";
    EXPECT_FALSE(screen_->onListPage());
    EXPECT_FALSE(screen_->isCanClick()) << "busy until the window is closed";
    screen_->eraseWindow()->button("successOkButton")->click();
    EXPECT_TRUE(screen_->isCanClick());
}

TEST_F(ShredderScreen, AFailureEndsInTheFailureViewAndTheEntryFailed) {
    const std::string inside = temp_.write("chosen/file", "x");
    // Without its erase tool the file stays, so the folder holding it is not removed either.
    screen_->viewDragAction({temp_ / "chosen"});
    screen_->setEraserTool(temp_ / "no-such-tool");
    EXPECT_EQ(eraseToEnd(), ShredProgressWindowController::Page::Failure);
    // The failure view also serves a stopped run, so its text has to tell a real failure from a
    // cancelled one.
    EXPECT_NE(screen_->eraseWindow()->failureText(), QStringLiteral("用户取消了操作。"));
    ASSERT_EQ(screen_->deleteErrorArr().size(), 1u);
    EXPECT_EQ(screen_->deleteErrorArr()[0].failStr, "Failed");
    EXPECT_TRUE(exists(inside));
}

TEST_F(ShredderScreen, StoppingEndsInTheFailureViewWithTheCancelText) {
    const std::string slow = temp_.write("slow.bin", "data");
    const std::string done = temp_.file("done.txt", 0);
    // The script reports the first of two passes for its second argument and then hangs. exec
    // replaces the shell with sleep, so ending the tool's process leaves no child running. Since
    // the script outlasts the test, done.txt can only end as erased if it does not wait for it.
    const std::string tool = temp_.write("tool.sh", "#!/bin/sh\necho \"$2: pass 1/2 (random)\"\nexec sleep 1000\n");
    ::chmod(tool.c_str(), 0755);
    screen_->setEraserTool(tool);
    screen_->viewDragAction({done, slow});
    auto& window = openEraseWindow();
    window.button("continueButton")->click();
    // Two entries weigh 50 each: done.txt gives 50, and one pass of two on slow.bin adds 25,
    // making 75. Waiting for that value ensures that the stop comes in the middle of the second
    // entry.
    ASSERT_TRUE(runUntil([&] { return window.progressValue() >= 75; }));  // the slow file's first pass
    window.button("stopButton")->click();
    // The click only asks for the stop; the view changes once the running job has ended and its
    // result has been drained.
    ASSERT_TRUE(runUntil([&] { return window.page() == ShredProgressWindowController::Page::Failure; }));
    EXPECT_EQ(window.failureText(), QStringLiteral("用户取消了操作。"));
    ASSERT_EQ(screen_->deleteErrorArr().size(), 2u);
    // What was finished before the stop keeps its result, and only the interrupted entry fails.
    EXPECT_EQ(screen_->deleteErrorArr()[0].failStr, "Erased");
    EXPECT_EQ(screen_->deleteErrorArr()[1].failStr, "Failed");
}

TEST_F(ShredderScreen, ChoosingAMethodStoresItAndTheWindowShowsItAgain) {
    screen_->viewDragAction({temp_.write("a", "1")});
    auto& window = openEraseWindow();
    EXPECT_EQ(window.methodText(), QStringLiteral("HMG Infosec Standard 5 (1次)"));
    window.button("chooserButton")->click();
    ASSERT_NE(window.popover(), nullptr);
    auto* popover = window.popover();
    window.button("chooserButton")->click();
    EXPECT_EQ(window.popover(), popover) << "not opened twice";
    popover->row(6)->click();
    // Two values are stored: the number of passes, 7, and the zero-based row, 6.
    EXPECT_EQ(defaults_->objectForKey("EraserTimes")->integerValue(), 7);
    EXPECT_EQ(defaults_->objectForKey("EraserTimesTag")->integerValue(), 6);
    EXPECT_EQ(window.methodText(), QStringLiteral("DoD 5220.22-M ECE (7次)"));
    QApplication::processEvents();
    EXPECT_TRUE(window.popover() == nullptr || !window.popover()->isVisible());
    window.button("cancelButton")->click();
    QApplication::processEvents();
    // The window is opened afresh, so the text shows that the stored choice is read back.
    EXPECT_EQ(openEraseWindow().methodText(), QStringLiteral("DoD 5220.22-M ECE (7次)"));
}

TEST_F(ShredderScreen, ThePopoverClosesAfterTwoSecondsUnlessTheMouseCameIn) {
    screen_->viewDragAction({temp_.write("a", "1")});
    auto& window = openEraseWindow();
    for (bool entered : {false, true}) {
        SCOPED_TRACE(entered ? "entered" : "not entered");
        window.button("chooserButton")->click();
        // A QPointer turns null if the popover is deleted, so the assertion covers a missing
        // popover as well as a hidden one.
        QPointer<FormatLTypeViewController> popover = window.popover();
        ASSERT_TRUE(popover && popover->isVisible());
        if (entered) popover->mouseEntered();
        // The queue's own clock is moved, with no real waiting: 1900 ms stays below the two
        // seconds, and 200 more makes 2100, just past them.
        queue_->advance(std::chrono::milliseconds(1900));
        EXPECT_TRUE(popover->isVisible());
        queue_->advance(std::chrono::milliseconds(200));
        EXPECT_EQ(popover->isVisible(), entered);
        if (entered) popover->mouseExited();  // leaving closes it
        EXPECT_FALSE(popover->isVisible());
        QApplication::processEvents();
    }
}

// The list and the confirmation window with its method popover, drawn as a user sees them (saved into
// MM_SCREENSHOT_DIR when that is set).
TEST_F(ShredderScreen, Screenshots) {
    // The last path is cut down to the bundle: the folder's length plus 9 covers the slash and the
    // eight characters of Tool.app, dropping /Contents/x.
    screen_->viewDragAction({temp_.write("报告/季度报告.pdf", std::string(123456, 'r')), temp_.folder("照片"),
                             temp_.write("notes.txt", "n"), temp_.write("Tool.app/Contents/x", "x").substr(0, temp_.path().size() + 9)});
    // Takes the mark off notes.txt, so the picture shows marked and unmarked rows together.
    screen_->selectListButton(2);
    screen_->getView()->show();
    QApplication::processEvents();
    const QPixmap list = screen_->getView()->grab();
    auto& window = openEraseWindow();
    window.button("chooserButton")->click();
    QApplication::processEvents();
    ASSERT_NE(window.popover(), nullptr);
    const QPixmap confirm = window.grab();
    const QPixmap popover = window.popover()->grab();
    // The popover is a window of its own: drawn over the confirmation where it sits.
    const QPoint at = window.popover()->pos() - window.pos();
    // The canvas reaches as far as the farther edge of the two: a popover 200 wide at x 300 beside
    // a window 400 wide needs 500.
    QPixmap both(std::max(confirm.width(), at.x() + popover.width()),
                 std::max(confirm.height(), at.y() + popover.height()));
    both.fill(Qt::darkGray);
    {
        // The inner block ends the painter before the pixmap is saved.
        QPainter painter(&both);
        painter.drawPixmap(0, 0, confirm);
        painter.drawPixmap(at, popover);
    }
    EXPECT_FALSE(list.isNull());
    EXPECT_FALSE(both.isNull());
    if (const char* folder = std::getenv("MM_SCREENSHOT_DIR"); folder && *folder) {
        EXPECT_TRUE(list.save(QString::fromUtf8(folder) + "/shredder-list.png"));
        EXPECT_TRUE(both.save(QString::fromUtf8(folder) + "/shredder-confirm.png"));
    }
}

}  // namespace
}  // namespace mm::app
