/*
 * Drives the large-file screen over real temporary folder trees, with a hand-pumped main queue in
 * place of an event loop. getRootNodeListWithPath() starts a scan, and the tests pump the queue
 * until rows appear or isScan() turns false. They then select, remove, pause or go back, and
 * compare labels, model rows and the disk. The scan state sits in the shared Progress and
 * Controller objects, so the fixture has to put both back after a test or the next one would
 * inherit them.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFileDialog>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTest>
#include <QTreeView>

#include "app/largefiles/FileTreeModel.h"
#include "app/largefiles/LagFileViewController.h"
#include "app/toolkit/CheckBoxCell.h"
#include "app/toolkit/ImageButton.h"
#include "app/toolkit/MarkSureDeleteWC.h"
#include "core/common/Dispatch.h"
#include "core/common/Job.h"
#include "core/largefiles/Progress.h"
#include "core/largefiles/TreeFixture.h"

namespace mm::app {
namespace {

using mm::Controller;
using mm::Progress;
using mm::testing::TreeFixture;

// lstat() does not follow a symbolic link, so a link with a missing target still counts as
// present. Any failure, not only a missing entry, reads as absent.
bool onDisk(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

class LargeFileScreen : public ::testing::Test {
  protected:
    // The queue is installed before the controller is built, so whatever the controller posts from
    // then on lands in the queue that the tests pump.
    LargeFileScreen() : queue_(std::make_shared<dispatch::ManualQueue>()) {
        dispatch::installMainQueue(queue_);
        module_ = std::make_unique<LagFileViewController>();
        module_->getView()->resize(940, 600);
    }
    ~LargeFileScreen() override {
        // isContinue() switches the pause over: called here it ends a pause, while the
        // destroyed-screen test calls it to begin one. Without the check, a teardown in the
        // running state would leave the next test paused.
        if (Progress::shareInit().isScanPause()) Progress::shareInit().isContinue();
        // The screen goes first, while its queue is still installed and the shared tree still
        // exists; only then are those two taken away.
        module_.reset();
        Controller::getController().clearTree();
        dispatch::installMainQueue(nullptr);
    }
    ListFileViewController& screen() { return *module_->screen(); }
    // The name must be the object name of a QLabel below the list view; findChild() gives null for
    // any other.
    QString label(const char* name) { return screen().listView()->findChild<QLabel*>(name)->text(); }
    bool onListView() {
        // The module's root view is a QStackedWidget, which the cast relies on; the screen in view
        // is whichever page is current.
        return static_cast<QStackedWidget*>(module_->getView())->currentWidget() == screen().listView();
    }
    template <typename Done>
    bool runUntil(Done done) {
        return mm::testing::runQueueUntil(*queue_, done);
    }
    // The condition has a side effect: each check redraws first and reads isScan() afterwards. A
    // paused scan also reads as not scanning, so resume before calling this or it returns at once.
    bool scanToEnd() {
        return runUntil([&] {
            screen().reloadTreeList();  // what the redraw timer does
            return !screen().isScan();
        });
    }
    // The removal: the delete button, the confirmation's Delete, half a second, then the progress
    // window until its last report.
    void confirmRemoval() {
        // click() does nothing on a disabled button, so something must be selected beforehand. A
        // failed ASSERT in this helper leaves only the helper; the calling test carries on.
        screen().listView()->findChild<QPushButton*>("deleteButton")->click();
        auto* confirm = screen().listView()->window()->findChild<MarkSureDeleteWC*>();
        ASSERT_NE(confirm, nullptr);
        confirm->deleteButton()->click();
        ASSERT_TRUE(runUntil([&] { return ended(); }));
    }
    // The window does not exist until the half second after the confirmation has passed, so null
    // means "not yet" and not "finished".
    bool ended() {
        auto* window = screen().listView()->window()->findChild<ProgressWindowController*>();
        return window && !window->isVisible();  // hidden by the last report
    }
    // Fetch an index again after the model changes, since a plain QModelIndex is not kept up to
    // date. The default parent addresses the first level.
    QModelIndex row(int r, const QModelIndex& parent = {}) { return screen().model()->index(r, 0, parent); }

    // Shared because the dispatch layer is handed the same queue. Declared before module_, so it
    // is also destroyed after it.
    std::shared_ptr<dispatch::ManualQueue> queue_;
    std::unique_ptr<LagFileViewController> module_;
};

TEST_F(LargeFileScreen, AOneEntryFolderCompletesWithTheScanLabel) {
    TreeFixture tree;
    TreeFixture empty;
    tree.file("only", 3);
    // A folder without entries is refused: the call returns false and the start view stays.
    EXPECT_FALSE(screen().getRootNodeListWithPath(QString::fromStdString(empty.path())));
    EXPECT_FALSE(onListView());
    ASSERT_TRUE(screen().getRootNodeListWithPath(QString::fromStdString(tree.path())));
    EXPECT_TRUE(onListView());
    // No redraw timer here: the end of the walk alone brings the completed page.
    ASSERT_TRUE(runUntil([&] { return !screen().isScan(); }));
    // The punctuation shows which path wrote the text: an ASCII colon without a space when a scan
    // completes, one followed by a space after a stop, and a full-width colon after a selection, a
    // removal or going back.
    EXPECT_EQ(label("selectLabel"), QString::fromUtf8("已选择:0项"));
    EXPECT_EQ(screen().model()->rowCount(), 1);
    // The window is not shown in this test, so isVisible() would be false; isVisibleTo() asks
    // whether the label would appear if the list view did.
    EXPECT_TRUE(screen().listView()->findChild<QLabel*>("selectLabel")->isVisibleTo(screen().listView()));
}

TEST_F(LargeFileScreen, PauseThenMarkThenRemoveWhilePaused) {
    TreeFixture tree;
    // 30 folders of 300 files make 9000 entries, to give the walk work left to do when the first
    // row arrives and the pause is pressed.
    for (int d = 0; d < 30; ++d) {
        for (int f = 0; f < 300; ++f) tree.file("d" + std::to_string(d) + "/f" + std::to_string(f), f);
    }
    ASSERT_TRUE(screen().getRootNodeListWithPath(QString::fromStdString(tree.path())));
    ASSERT_TRUE(runUntil([&] {
        screen().reloadTreeList();
        return screen().model()->rowCount() > 0;
    }));
    screen().pauseButtonAction();
    // A pause makes isScan() false although the walk has not finished.
    EXPECT_FALSE(screen().isScan());
    EXPECT_EQ(screen().listView()->findChild<ImageButton*>("pauseButton")->imageName(), "play_normal");
    const QModelIndex first = row(0);
    // The path is copied now because the row and its node leave the tree with the removal.
    const std::string path = FileTreeModel::nodeOf(first)->path();
    screen().clickedCell(first);
    EXPECT_EQ(label("selectLabel"), QString::fromUtf8("已选择：1项"));
    EXPECT_TRUE(screen().listView()->findChild<QPushButton*>("deleteButton")->isEnabled());
    // Expecting exactly one row fewer relies on the pause: a running walk could add rows while the
    // removal goes on.
    const int rowsBefore = screen().model()->rowCount();
    confirmRemoval();
    EXPECT_FALSE(onDisk(path));
    EXPECT_EQ(screen().model()->rowCount(), rowsBefore - 1);
    EXPECT_EQ(label("selectLabel"), QString::fromUtf8("已选择：0项"));
    screen().pauseButtonAction();  // resume: the walk finishes without the removed folder
    ASSERT_TRUE(scanToEnd());
    // 30 folders were made and one was removed. The resumed walk must not bring it back.
    EXPECT_EQ(screen().model()->rowCount(), 29);
}

TEST_F(LargeFileScreen, ProgressWhileScanningAndTheLabelAfterAStop) {
    TreeFixture tree;
    for (int d = 0; d < 20; ++d) {
        for (int f = 0; f < 200; ++f) tree.file("d" + std::to_string(d) + "/f" + std::to_string(f), 1);
    }
    ASSERT_TRUE(screen().getRootNodeListWithPath(QString::fromStdString(tree.path())));
    // The starting text has no decimal, so it does not match the pattern used below; a later match
    // shows that a redraw has replaced it.
    EXPECT_EQ(label("progressLabel"), "0%");
    ASSERT_TRUE(runUntil([&] {
        screen().reloadTreeList();
        return screen().model()->rowCount() > 0;
    }));
    screen().reloadTreeList();
    // One to three digits, a point and one decimal, such as "7.5%" or "100.0%".
    EXPECT_TRUE(QRegularExpression("^\\d{1,3}\\.\\d%$").match(label("progressLabel")).hasMatch())
        << label("progressLabel").toStdString();
    screen().stopScanButtonAction();
    EXPECT_FALSE(screen().isScan());
    EXPECT_EQ(label("selectLabel"), QString::fromUtf8("已选择: 0项"));
    // isScan() turns false at the stop itself, while the walk may still be winding down. Waiting
    // for it, for at most ten seconds, keeps the tree from changing under the row count.
    ASSERT_TRUE(Controller::getController().eumeRoot()->waitUntilWalked(std::chrono::seconds(10)));
    EXPECT_GT(screen().model()->rowCount(), 0);  // the tree read so far stays
}

TEST_F(LargeFileScreen, BackDuringAPausedScanEndsIt) {
    TreeFixture first;
    TreeFixture second;
    for (int f = 0; f < 2000; ++f) first.file("a/f" + std::to_string(f), 1);
    second.file("other", 9);
    ASSERT_TRUE(screen().getRootNodeListWithPath(QString::fromStdString(first.path())));
    screen().pauseButtonAction();
    screen().backButtonAction();
    EXPECT_FALSE(onListView());
    // The pause flag is shared by all scans, so going back has to clear it; otherwise the second
    // scan below would start paused and never deliver.
    EXPECT_FALSE(Progress::shareInit().isScanPause());
    EXPECT_EQ(Controller::getController().eumeRoot(), nullptr);
    EXPECT_EQ(label("selectLabel"), QString::fromUtf8("已选择：0项"));
    ASSERT_TRUE(screen().getRootNodeListWithPath(QString::fromStdString(second.path())));
    ASSERT_TRUE(scanToEnd());
    // One row means that nothing of the first tree's 2000 files leaked into the second scan.
    ASSERT_EQ(screen().model()->rowCount(), 1);
    EXPECT_EQ(FileTreeModel::nodeOf(row(0))->name(), "other");
}

TEST_F(LargeFileScreen, RemovingEveryFirstLevelItemReturnsToTheStartView) {
    TreeFixture tree;
    tree.file("a/x", 5);
    tree.file("b", 7);
    tree.file("Tool.app/Contents/bin", 70);
    ASSERT_TRUE(screen().getRootNodeListWithPath(QString::fromStdString(tree.path())));
    ASSERT_TRUE(scanToEnd());
    // Rows are ordered largest first: Tool.app with 70, then b with 7, then a with 5. That makes
    // row 2 the folder that can be opened.
    EXPECT_EQ(FileTreeModel::nodeOf(row(0))->name(), "Tool.app");
    EXPECT_FALSE(screen().model()->hasChildren(row(0)));  // bundles show as single rows
    EXPECT_TRUE(screen().model()->hasChildren(row(2)));
    screen().setAllSelectOrNoSelect();
    EXPECT_EQ(screen().listView()->findChild<CheckBoxCell*>("headerCheckBox")->imageName(),
              "checkbox-checked");
    // Three first-level items are counted; the file inside a is covered by its folder and adds
    // nothing.
    EXPECT_EQ(label("selectLabel"), QString::fromUtf8("已选择：3项"));
    confirmRemoval();
    // With no first-level row left there is nothing to list, so the screen goes back by itself.
    EXPECT_FALSE(onListView());
    EXPECT_FALSE(onDisk(tree / "a"));
}

TEST_F(LargeFileScreen, ItemsThatCannotBeRemovedStayAndAreCounted) {
    TreeFixture tree;
    tree.file("box/stuck", 10);
    tree.file("box/fine", 20);
    tree.file("loose", 1);
    ASSERT_TRUE(screen().getRootNodeListWithPath(QString::fromStdString(tree.path())));
    ASSERT_TRUE(scanToEnd());
    screen().treeView()->expand(row(0));
    // Largest first again: box (30) comes before loose (1), and inside it fine (20) before stuck
    // (10), which puts stuck at row 1 of row 0.
    const QModelIndex stuck = row(1, row(0));
    ASSERT_EQ(FileTreeModel::nodeOf(stuck)->name(), "stuck");
    screen().clickedCell(stuck);
    // The model still holds box/stuck while the disk changes beneath it. Once a plain file has the
    // name box, the path fails because a component is not a directory, which differs from an entry
    // that is merely missing.
    ASSERT_EQ(::rename((tree / "box").c_str(), (tree / "moved").c_str()), 0);
    tree.file("box", 0);  // the folder is now a file: its entry can no longer be removed
    confirmRemoval();
    EXPECT_TRUE(onListView());
    EXPECT_EQ(label("failedLabel"), QString::fromUtf8("1项无法删除"));
    // The failed item keeps its row beside its sibling, but its tick is cleared, so a second
    // removal would need a new selection.
    EXPECT_EQ(screen().model()->rowCount(row(0)), 2);
    EXPECT_EQ(FileTreeModel::checkBoxImage(*FileTreeModel::nodeOf(row(1, row(0)))), "checkbox-unsel");
}

// The picture fills the drop area, so clicks and drops land on it first; both must reach the area.
TEST_F(LargeFileScreen, TheStartViewTakesADroppedFolderAndAClickOnItsPicture) {
    TreeFixture tree;
    tree.file("dropped", 4);
    // childAt() finds only visible children, so the view has to be shown before the picture is
    // looked up.
    module_->getView()->show();
    QWidget* start = screen().startView();
    QWidget* picture = start->childAt(start->rect().center());
    ASSERT_NE(picture, nullptr);
    ASSERT_TRUE(qobject_cast<QLabel*>(picture)) << picture->metaObject()->className();

    // The events keep only a pointer to their mime data, so both objects must outlive every event
    // built from them.
    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(QString::fromStdString(tree / "dropped"))});
    QMimeData folder;
    folder.setUrls({QUrl::fromLocalFile(QString::fromStdString(tree.path()))});
    const QPoint at = picture->rect().center();
    // sendEvent() delivers before it returns, so the acceptance can be read straight away.
    QDragEnterEvent enterWithFile(at, Qt::CopyAction, &file, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(picture, &enterWithFile);
    EXPECT_FALSE(enterWithFile.isAccepted());  // only a folder is taken
    QDragEnterEvent enter(at, Qt::CopyAction, &folder, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(picture, &enter);
    EXPECT_TRUE(enter.isAccepted());
    // Qt gives a drop to the widget that accepted the drag before it, so the accepted enter above
    // has to come first.
    QDropEvent drop(QPointF(at), Qt::CopyAction, &folder, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(picture, &drop);
    EXPECT_TRUE(onListView());
    ASSERT_TRUE(scanToEnd());
    EXPECT_EQ(FileTreeModel::nodeOf(row(0))->name(), "dropped");

    // Back to the start view, as the picture must be on the visible page to be clicked.
    screen().backButtonAction();
#if defined(__SANITIZE_THREAD__)
    // The folder panel reads the disk on a thread of the (uninstrumented) Qt library, which the race
    // detector cannot follow.
    GTEST_SKIP() << "the folder panel under the race detector";
#endif
    QTest::mouseClick(picture, Qt::LeftButton, Qt::NoModifier, at);
    // The click returns with the panel still open, so it can be found below the window and driven
    // from here.
    auto* panel = start->window()->findChild<QFileDialog*>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->windowTitle(), QString::fromUtf8("选择搜索路径"));
    EXPECT_EQ(panel->labelText(QFileDialog::Accept), QString::fromUtf8("选择"));
    // Emitting the signal stands in for the user's choice; the path goes the same way as one
    // picked by hand.
    emit panel->filesSelected({QString::fromStdString(tree.path())});
    EXPECT_TRUE(onListView());
    panel->close();
}

// A screen that goes while its scan runs (paused, so it surely runs): the scan is stopped and its walk
// joined, and nothing queued for it reaches the screen afterwards.
TEST_F(LargeFileScreen, AScreenDestroyedWhileItsScanRunsStopsItAndGetsNothing) {
    TreeFixture tree;
    for (int i = 0; i < 30; ++i) tree.file("d" + std::to_string(i) + "/f", 10);
    Progress::shareInit().isContinue();  // paused
    ASSERT_TRUE(screen().getRootNodeListWithPath(QString::fromStdString(tree.path())));
    // The single job is the walk, which the pause holds in place, so it cannot have ended before
    // the screen is destroyed.
    EXPECT_EQ(runningJobCount(), 1u);
    // A paused walk would never finish on its own, so destruction has to lift the pause before
    // joining it, or the join would wait forever.
    module_.reset();
    EXPECT_EQ(runningJobCount(), 0u);
    // The controller outlives the screen, so a delegate left set would point at a destroyed
    // object.
    EXPECT_EQ(Controller::getController().aDelegate, nullptr);
    EXPECT_EQ(Controller::getController().eumeRoot(), nullptr);
    EXPECT_FALSE(Progress::shareInit().isScanPause());
    queue_->advance(std::chrono::seconds(3));  // whatever was queued runs against nothing
}

// A new scan starts at the top left, however far the last tree was scrolled.
TEST_F(LargeFileScreen, ANewScanStartsScrolledToTheStart) {
#if defined(__SANITIZE_THREAD__)
    // A shown tree has the (uninstrumented) Qt library load its rows' file icons on threads of its own,
    // which the race detector cannot follow.
    GTEST_SKIP() << "a shown tree under the race detector";
#endif
    TreeFixture tree;
    // Names of over 120 characters and 80 rows overflow a 420 by 300 view in both directions, so
    // both scroll bars have a range.
    for (int i = 0; i < 80; ++i) tree.file(std::string(120, 'n') + std::to_string(i), 10 + i);
    module_->getView()->resize(420, 300);
    module_->getView()->show();
    ASSERT_TRUE(screen().getRootNodeListWithPath(QString::fromStdString(tree.path())));
    ASSERT_TRUE(scanToEnd());
    // Lets the pending layout run, as the scroll bar ranges are not dependable before it.
    QCoreApplication::processEvents();
    auto* across = screen().treeView()->horizontalScrollBar();
    ASSERT_GT(across->maximum(), 0);
    across->setValue(across->maximum());
    screen().treeView()->verticalScrollBar()->setValue(screen().treeView()->verticalScrollBar()->maximum());
    screen().backButtonAction();
    ASSERT_TRUE(screen().getRootNodeListWithPath(QString::fromStdString(tree.path())));
    // Checked before the queue is pumped again: starting the scan resets the position, not the
    // arrival of its rows.
    EXPECT_EQ(across->value(), 0);
    EXPECT_EQ(screen().treeView()->verticalScrollBar()->value(), 0);
}

}  // namespace
}  // namespace mm::app
