/*
 * Drives the browser-cleaning screen end to end over a throwaway tree with Chrome, Safari and
 * Firefox bundles, real database files and a faked list of running applications. Calls on the
 * screen start jobs whose results land on a manual main queue, so nothing reaches the screen until
 * a test drains that queue or advances its clock. Modal windows are replaced by runners that press
 * a button at once and note what was shown. The tests then compare the tables with both the
 * recorded process ids and the database files on disk. A scan has to settle before rows, ticks or
 * cleaning mean anything.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QPushButton>
#include <QTableWidget>
#include <mutex>

#include "app/browser/CloseBrowerWindowController.h"
#include "app/browser/InternetViewController.h"
#include "app/browser/SafariAccessNotice.h"
#include "app/toolkit/CheckBoxCell.h"
#include "core/browser/BrowserFixture.h"
#include "core/browser/ToGetDB.h"
#include "core/common/Dispatch.h"
#include "platform/fake/FakeWorkspace.h"

namespace mm::app {
namespace {

using mm::testing::BrowserFixture;
using mm::testing::rowCount;
using mm::testing::rows;
using Page = InternetViewController::Page;

// Stands in for the part that ends processes: it notes the ids it is given and signals nobody, so
// invented ids such as 41 cannot hit a real process.
class RecordingEnder final : public mm::ProcessEnder {
  public:
    void doAction(const std::vector<pid_t>& pids) override {
        // Writer and reader take the same lock, so ids may be recorded on one thread and read on
        // another.
        std::lock_guard guard(lock_);
        ended_.insert(ended_.end(), pids.begin(), pids.end());
    }
    bool waitUntilGone(const std::vector<pid_t>&, std::chrono::milliseconds, std::stop_token) override {
        // Reports the processes as gone at once, so no test spends the timeout waiting for them.
        return true;
    }
    std::vector<pid_t> ended() const {
        std::lock_guard guard(lock_);
        return ended_;
    }

  private:
    // Mutable because the const reader ended() has to lock it too.
    mutable std::mutex lock_;
    std::vector<pid_t> ended_;
};

class BrowserScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The queue goes in before the screen is built, so anything the screen posts ends up where
        // the test can drain it.
        dispatch::installMainQueue(queue_);
        // The timeout is a static setting that outlives the test. Zero means a locked database is
        // not waited for; TearDown sets 3000 ms again.
        mm::ToGetDB::setBusyTimeout(std::chrono::milliseconds(0));
        tree_.bundle("Applications/Google Chrome.app");
        tree_.bundle("Applications/Safari.app");
        tree_.bundle("Applications/Firefox.app");
        // Twelve urls and twelve visits rows give the history item a known count, shown later as
        // 12项.
        tree_.database(tree_.chrome("History"), std::string(mm::testing::kChromeHistorySchema) +
                                                    rows("urls", "?, 'u?', '', 1, 0, 1, 0", 12) +
                                                    rows("visits", "?, ?, 1, 0, 0, 0", 12));
        // 2500 bytes, which the item table shows as 2.50 KB, so sizes are counted in thousands and
        // not in units of 1024.
        tree_.file(tree_.chrome("Current Session"), 2500);
        tree_.folder(tree_.safari(""));
        screen_ = std::make_unique<InternetViewController>();
        screen_->setProcessEnder(ender_);
        // Answers the close window without showing it: the note text is kept for the test, then
        // answerClose_ picks the button to click. The runner captures this, so it reads the value
        // current at the time of the call.
        screen_->setCloseWindowRunner([this](CloseBrowerWindowController& window) {
            notes_.push_back(window.noteText());
            (answerClose_ ? window.closeButton() : window.cancelButton())->click();
        });
        screen_->setNoticeRunner([this](SafariAccessNotice& notice) {
            ++notices_;
            notice.okButton()->click();
        });
    }
    void TearDown() override {
        // The screen goes first, while its queue is still installed, because destroying it stops
        // and joins jobs that may still post.
        screen_.reset();
        mm::ToGetDB::setBusyTimeout(std::chrono::milliseconds(3000));
        dispatch::installMainQueue(nullptr);
    }

    // Runs what the jobs deliver until the screen is idle again.
    void settle() {
        // All three conditions are needed: a scan shows as the Busy page, a clean as cleaning(),
        // and a finished job may have left a delivery that is not yet run.
        while (screen_->page() == Page::Busy || screen_->cleaning() || queue_->pending() > 0) {
            // The wait is capped at 50 ms so the loop looks at the screen again even if no task
            // arrives.
            queue_->waitForTask(std::chrono::milliseconds(50));
            queue_->drain();
        }
    }
    void scan() {
        screen_->checkOpenBrower();
        settle();
    }
    // Looks a browser up by name so tests need not assume the catalogue's order. It gives -1 for
    // an unknown name, which must not be used as a row.
    int rowOf(const std::string& name) const {
        const auto& browsers = screen_->browserArr();
        for (size_t i = 0; i < browsers.size(); ++i) {
            if (browsers[i]->name == name) return static_cast<int>(i);
        }
        return -1;
    }
    QString cell(QTableWidget* table, int row, int column) const { return table->item(row, column)->text(); }
    QString box(QTableWidget* table, int row) const {
        // The cast is unchecked: column 0 of the row must hold a CheckBoxCell.
        return static_cast<CheckBoxCell*>(table->cellWidget(row, 0))->imageName();
    }

    BrowserFixture tree_;
    platform::ScopedFakeWorkspace workspace_;
    std::shared_ptr<dispatch::ManualQueue> queue_ = std::make_shared<dispatch::ManualQueue>();
    std::shared_ptr<RecordingEnder> ender_ = std::make_shared<RecordingEnder>();
    std::unique_ptr<InternetViewController> screen_;
    std::vector<QString> notes_;
    bool answerClose_ = true;
    int notices_ = 0;
};

TEST_F(BrowserScreenTest, AScanShowsTheCatalogueWithTheFirstBrowserHighlighted) {
    EXPECT_EQ(screen_->page(), Page::Scan);
    EXPECT_EQ(screen_->getViewID(), 3);
    // The page turns Busy within the call itself, but the result needs the queue, so Busy can be
    // checked before settle().
    screen_->checkOpenBrower();
    EXPECT_EQ(screen_->page(), Page::Busy);
    settle();
    ASSERT_EQ(screen_->page(), Page::Result);
    ASSERT_EQ(screen_->browserArr().size(), 3u);
    EXPECT_EQ(screen_->broSelectIndex(), 0);
    EXPECT_EQ(screen_->nameLabelText(), QString::fromStdString(screen_->browserArr()[0]->name));
    EXPECT_EQ(screen_->browserTable()->rowCount(), 3);
    EXPECT_TRUE(screen_->cleanButtonEnabled());
    const int chrome = rowOf("Google Chrome");
    screen_->browserRowAction(chrome);
    EXPECT_EQ(screen_->nameLabelText(), "Google Chrome");
    QStringList sizes;
    for (int r = 0; r < screen_->itemTable()->rowCount(); ++r)
        sizes << cell(screen_->itemTable(), r, 1) + "=" + cell(screen_->itemTable(), r, 2);
    EXPECT_TRUE(sizes.contains("浏览历史=12项")) << sizes.join(",").toStdString();
    EXPECT_TRUE(sizes.contains("自动填写值=2.50 KB")) << sizes.join(",").toStdString();
    screen_->backHomeButtonAction();
    EXPECT_EQ(screen_->page(), Page::Scan);
    EXPECT_EQ(screen_->browserArr().size(), 3u);  // kept
}

TEST_F(BrowserScreenTest, RunningBrowsersAreClosedBeforeTheScanOnlyWhenTheUserAgrees) {
    // Terminal runs as well but is no browser: it must appear neither in the note nor among the
    // ended ids, which leaves 41 and 43.
    workspace_->applications = {{"Google Chrome", 41, "", ""}, {"Terminal", 42, "", ""}, {"Firefox", 43, "", ""}};
    answerClose_ = false;
    screen_->checkOpenBrower();
    ASSERT_EQ(notes_.size(), 1u);
    EXPECT_EQ(notes_[0], "请关闭Google Chrome,Firefox浏览器，重新开始！");
    EXPECT_EQ(screen_->page(), Page::Scan);
    // Five seconds is well past the one-second delay used after a yes, so a scan wrongly scheduled
    // after Cancel would show here.
    queue_->advance(std::chrono::seconds(5));
    EXPECT_EQ(screen_->page(), Page::Scan);
    EXPECT_TRUE(ender_->ended().empty());

    answerClose_ = true;
    screen_->checkOpenBrower();
    EXPECT_EQ(screen_->page(), Page::Scan);  // the scan waits a second for the browsers to go
    // 999 ms and then 1 ms pin the delay to exactly one second: still Scan just before it, Busy on
    // it.
    queue_->advance(std::chrono::milliseconds(999));
    EXPECT_EQ(screen_->page(), Page::Scan);
    queue_->advance(std::chrono::milliseconds(1));
    EXPECT_EQ(screen_->page(), Page::Busy);
    settle();
    EXPECT_EQ(screen_->page(), Page::Result);
    EXPECT_EQ(ender_->ended(), (std::vector<pid_t>{41, 43}));
}

TEST_F(BrowserScreenTest, TicksOfBothTablesAndTheCleanButton) {
    scan();
    const int chrome = rowOf("Google Chrome");
    screen_->browserRowAction(chrome);
    // The first argument picks the table, 0 for browsers and 1 for the items of the highlighted
    // browser. Unticking item 0 leaves Chrome partly ticked, hence the half-checked box.
    screen_->selectBrower(1, 0);
    EXPECT_EQ(box(screen_->browserTable(), chrome), kCheckBoxHalfChecked);
    EXPECT_EQ(box(screen_->itemTable(), 0), kCheckBoxUnselected);
    screen_->selectBrower(0, chrome);  // half ticked → all
    EXPECT_EQ(box(screen_->itemTable(), 0), kCheckBoxChecked);
    screen_->selectBrower(1, 99);  // beyond the last item: nothing
    // Chrome is fully ticked again and the other two still are from the scan, so one click on each
    // clears everything and disables the button.
    for (int r = 0; r < 3; ++r) screen_->selectBrower(0, r);
    EXPECT_FALSE(screen_->cleanButtonEnabled());
    // A single ticked item is enough to enable the button again.
    screen_->selectBrower(1, 0);
    EXPECT_TRUE(screen_->cleanButtonEnabled());
}

TEST_F(BrowserScreenTest, ACleanEmptiesTheTickedItemsAndShowsWhatIsLeft) {
    scan();
    const int chrome = rowOf("Google Chrome");
    const int firefox = rowOf("Firefox");
    // Everything is ticked after a scan, so this click unticks Firefox.
    screen_->selectBrower(0, firefox);  // Firefox not ticked: not cleaned even though it runs
    workspace_->applications = {{"Firefox", 51, "", ""}};
    screen_->cleanButtonAction();
    EXPECT_FALSE(screen_->isCanClick());
    // No close window came up, because the one running browser is not among those to be cleaned.
    EXPECT_TRUE(notes_.empty());
    settle();
    EXPECT_TRUE(screen_->isCanClick());
    EXPECT_FALSE(screen_->cleanButtonEnabled());
    EXPECT_EQ(notices_, 0);
    screen_->browserRowAction(chrome);
    for (int r = 0; r < screen_->itemTable()->rowCount(); ++r) {
        const QString title = cell(screen_->itemTable(), r, 1);
        const QString size = cell(screen_->itemTable(), r, 2);
        // Counted items read 0 项 and items measured in bytes read 0 byte; which form applies
        // depends on the row.
        EXPECT_TRUE(size == "0 项" || size == "0 byte") << title.toStdString() << " " << size.toStdString();
        EXPECT_EQ(box(screen_->itemTable(), r), kCheckBoxUnselected);
    }
    EXPECT_EQ(box(screen_->browserTable(), chrome), kCheckBoxUnselected);
    EXPECT_EQ(box(screen_->browserTable(), firefox), kCheckBoxUnselected);
    // Counts the rows in the database file itself, so a screen that merely showed zero would not
    // pass.
    EXPECT_EQ(rowCount(tree_.chrome("History"), "urls"), 0);
    EXPECT_EQ(rowCount(tree_.chrome("History"), "visits"), 12);
    EXPECT_TRUE(ender_->ended().empty());
}

TEST_F(BrowserScreenTest, ATickedRunningBrowserIsClosedFirstOrNothingIsCleaned) {
    scan();
    workspace_->applications = {{"Google Chrome", 61, "", ""}};
    // Cancel has to leave the screen usable and the 12 rows in place; the same click is then
    // repeated with a yes.
    answerClose_ = false;
    screen_->cleanButtonAction();
    EXPECT_EQ(notes_.size(), 1u);
    EXPECT_TRUE(screen_->isCanClick());
    EXPECT_EQ(rowCount(tree_.chrome("History"), "urls"), 12);

    answerClose_ = true;
    screen_->cleanButtonAction();
    settle();
    EXPECT_EQ(ender_->ended(), (std::vector<pid_t>{61}));
    EXPECT_EQ(rowCount(tree_.chrome("History"), "urls"), 0);
}

TEST_F(BrowserScreenTest, AnUnwritableSafariFolderSkipsEverySafariEntry) {
    // Adds a second Safari entry to the catalogue. With the shared folder removed, both entries
    // are affected.
    tree_.bundle("Applications/Safari Technology Preview.app");
    ::rmdir(tree_.safari("").c_str());
    scan();
    screen_->selectBrower(0, rowOf("Safari"));  // unticked, still told
    screen_->cleanButtonAction();
    settle();
    // One notice for Safari and one for the Technology Preview, although Safari was unticked.
    EXPECT_EQ(notices_, 2);
    // A skipped browser keeps its tick, while Chrome in the same run is still cleaned.
    EXPECT_EQ(screen_->browserArr()[static_cast<size_t>(rowOf("Safari Technology Preview"))]->isSelect, 1);
    EXPECT_EQ(rowCount(tree_.chrome("History"), "urls"), 0);
}

TEST_F(BrowserScreenTest, AScreenClosedDuringItsScanReceivesNothing) {
    screen_->checkOpenBrower();
    // The test passes if draining a delivery meant for the destroyed screen does not crash.
    screen_.reset();  // the scan is stopped and joined; what it would deliver is dropped
    queue_->drain();
    SUCCEED();
}

TEST_F(BrowserScreenTest, Screenshots) {
    scan();
    screen_->browserRowAction(rowOf("Google Chrome"));
    // Toggles one item so the picture includes a half-ticked browser row.
    screen_->selectBrower(1, 1);
    QWidget* view = screen_->getView();
    view->resize(860, 560);
    view->show();
    const QString folder = qEnvironmentVariable("MM_SCREENSHOT_DIR", QDir::tempPath());
    EXPECT_TRUE(view->grab().save(folder + "/browser-catalogue.png"));
    CloseBrowerWindowController window;
    window.changeNodeLabelWithStr("请关闭Google Chrome,Firefox浏览器，重新开始！");
    window.show();
    EXPECT_TRUE(window.grab().save(folder + "/browser-close-window.png"));
}

}  // namespace
}  // namespace mm::app
