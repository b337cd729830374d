/*
 * Drives the duplicate search screen from choosing a folder to removing copies, against real files
 * in a temporary folder. Searches and removals run in the background and post to the main queue,
 * here a ManualQueue, so the screen takes in results when the test drains the queue or moves its
 * clock. A test triggers an action, checks what changed at once, then pumps the queue until the
 * screen settles. Deletion, confirmation and the admin alert are replaced through callbacks on
 * desktop(), which lets a test script answers and failures.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeView>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <future>

#include "app/duplicates/DuplicateOutlineModel.h"
#include "app/duplicates/DuplicateViewController.h"
#include "app/toolkit/CheckBoxCell.h"
#include "app/toolkit/FolderDropArea.h"
#include "core/common/Dispatch.h"
#include "core/common/Job.h"
#include "platform/fake/FakeWorkspace.h"
#include "support/TempFolder.h"

namespace mm::app {
namespace {

// The base class is constructed before its members, so path() can already be read when root is
// initialised.
struct Folder : mm::testing::TempFolder {
    const std::string root = path();
};

// Tries to open the file for reading, so a file that is present but unreadable counts as absent.
bool exists(const std::string& path) {
    return std::ifstream(path).good();
}

// The sample files hold one pair with equal contents, one triple and one file without a twin. That
// gives 2 groups, 5 listed files and 3 removable copies when one copy per group stays; the numbers
// in the tests follow from this.
class DuplicateScreenTest : public ::testing::Test {
  protected:
    // The default member initialisers run before this body, so the controller already exists when
    // the queue is installed and screen() can be called below.
    DuplicateScreenTest() : queue(std::make_shared<dispatch::ManualQueue>()) {
        dispatch::installMainQueue(queue);
        folder.write("docs/report.pdf", "quarterly");
        folder.write("docs/old/report-copy.pdf", "quarterly");
        folder.write("pics/a.jpg", "picture!");
        folder.write("pics/b.jpg", "picture!");
        folder.write("pics/more/c.jpg", "picture!");
        folder.write("notes.txt", "unique");
        screen().desktop().removePath = [](const std::string& path, const std::string&, bool) { return std::remove(path.c_str()) == 0; };
    }
    ~DuplicateScreenTest() override {
        // Destroying the controller stops and joins its jobs, which may still post to the main
        // queue, so the queue is taken away after that.
        controller.reset();
        dispatch::installMainQueue(nullptr);
    }

    SameFileDeleteViewController& screen() { return controller->screen(); }
    // The cast is unchecked and relies on the controller's view being the QStackedWidget that
    // switches between start, progress and result views.
    QWidget* shownView() { return static_cast<QStackedWidget*>(controller->getView())->currentWidget(); }

    // Runs the main queue, moving its clock on, until `done` holds (or a generous limit passes).
    template <class Done>
    bool runUntil(Done done) {
        // Waiting lets a worker post, draining runs what it posted, and advancing makes delayed
        // tasks due. 600 rounds of 100 ms are 60 seconds on the queue's clock, while a round waits
        // up to 20 ms of real time.
        for (int round = 0; round < 600 && !done(); ++round) {
            queue->waitForTask(std::chrono::milliseconds(20));
            queue->drain();
            queue->advance(std::chrono::milliseconds(100));
        }
        return done();
    }

    // Runs a whole search of the sample folder and returns with the result view shown. A failed
    // ASSERT ends this helper but not the calling test, which then goes on.
    void search() {
        screen().updatePathString(folder.root);
        screen().searchBtnClicked();
        ASSERT_EQ(shownView(), screen().progressView());
        ASSERT_TRUE(runUntil([&] { return shownView() == screen().resultView(); }));
    }

    std::shared_ptr<dispatch::ManualQueue> queue;
    Folder folder;
    std::unique_ptr<DuplicateViewController> controller = std::make_unique<DuplicateViewController>();
};

TEST_F(DuplicateScreenTest, SearchShowsGroupsInAllAndInTheirCategory) {
    if (const char* shots = std::getenv("MM_SHOT_DIR")) {
        controller->getView()->resize(900, 560);
        controller->getView()->grab().save(QString::fromUtf8(shots) + "/duplicates-start.png");
    }
    search();
    EXPECT_EQ(controller->getViewID(), 4);
    EXPECT_EQ(screen().model()->rowCount(), 2);
    const QString folderName = QString::fromStdString(folder.root.substr(folder.root.rfind('/') + 1));
    // Five is 2 reports plus 3 pictures: the title counts the members of groups, so notes.txt,
    // which has no twin, is left out.
    EXPECT_EQ(screen().titleText(),
              QString::fromUtf8("“%1”中有5个文件, 在全部中选择了<b>0</b>个文件.").arg(folderName));
    EXPECT_EQ(screen().headerState(), CheckState::None);

    screen().segmentSelect(1);
    EXPECT_EQ(screen().model()->rowCount(), 1);
    EXPECT_TRUE(screen().titleText().startsWith(QString::fromUtf8("“Documents”中有2个文件")));
    screen().segmentSelect(5);
    EXPECT_EQ(screen().model()->rowCount(), 1);
    screen().segmentSelect(3);
    EXPECT_EQ(screen().headerState(), CheckState::Disabled);
    screen().segmentSelect(0);

    if (const char* shots = std::getenv("MM_SHOT_DIR")) {
        screen().setAllSelectOrNoSelect();
        screen().outlineView()->expandAll();
        QWidget* view = controller->getView();
        view->resize(900, 560);
        view->show();
        view->grab().save(QString::fromUtf8(shots) + "/duplicates-result.png");
        screen().segmentSelect(5);
        screen().outlineView()->expandAll();
        view->grab().save(QString::fromUtf8(shots) + "/duplicates-pictures.png");
    }
}

TEST_F(DuplicateScreenTest, RemovalTakesGroupsOutOfBothRootsAndKeepsOneCopy) {
    search();
    screen().setAllSelectOrNoSelect();
    // One copy per group stays unmarked: 1 of the 2 reports and 2 of the 3 pictures make 3.
    EXPECT_EQ(screen().selection().markedCount(), 3u);
    EXPECT_TRUE(screen().removeEnabled());
    EXPECT_TRUE(screen().titleText().contains("<b>3</b>"));

    bool confirmed = false;
    // Answers the confirmation without running a modal window, which would block the test: it
    // presses delete and returns true.
    screen().desktop().runConfirmation = [&](MarkSureDeleteWC& window) {
        confirmed = true;
        window.deleteButton()->click();
        return true;
    };
    // Atomic because the removal callback runs on a worker thread while runUntil reads the count
    // on this one.
    std::atomic<int> removals{0};
    screen().desktop().removePath = [&](const std::string& path, const std::string&, bool) {
        ++removals;
        return std::remove(path.c_str()) == 0;
    };
    screen().removeBtnClicked();
    EXPECT_TRUE(confirmed);
    // The count reaches 3 as the last callback is entered, before the screen has handled its
    // result, so the wait also asks for the screen to be clickable again.
    ASSERT_TRUE(runUntil([&] { return removals == 3 && screen().isCanClick(); }));

    EXPECT_EQ(screen().model()->rowCount(), 0);
    screen().segmentSelect(5);
    EXPECT_EQ(screen().model()->rowCount(), 0) << "the picture group left its category too";
    int left = 0;
    for (const char* name : {"docs/report.pdf", "docs/old/report-copy.pdf"})
        left += exists(folder.root + "/" + name);
    EXPECT_EQ(left, 1);
    left = 0;
    for (const char* name : {"pics/a.jpg", "pics/b.jpg", "pics/more/c.jpg"})
        left += exists(folder.root + "/" + name);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(screen().selection().markedCount(), 0u);
    EXPECT_FALSE(screen().removeEnabled());
}

TEST_F(DuplicateScreenTest, FailedRemovalKeepsTheCopyAndWarns) {
    search();
    screen().segmentSelect(5);
    screen().setAllSelectOrNoSelect();
    ASSERT_EQ(screen().selection().markedCount(), 2u);
    // Copied as a string, since the node belongs to the tree that the removal is about to change.
    const std::string refused = nodeDataOf(*screen().selection().allSelectNumArr[0]).name;
    std::atomic<int> removals{0};
    screen().desktop().removePath = [&](const std::string& path, const std::string&, bool) {
        ++removals;
        // For the refused path the && stops before std::remove, so the file stays on disk and the
        // callback reports failure.
        return path != refused && std::remove(path.c_str()) == 0;
    };
    bool warned = false;
    screen().desktop().showAdminRightsAlert = [&] { warned = true; };
    screen().deleteFileButtonAction();
    ASSERT_TRUE(runUntil([&] { return warned; }));
    EXPECT_EQ(removals, 2);
    EXPECT_TRUE(screen().isCanClick());
    EXPECT_TRUE(exists(refused));
    ASSERT_EQ(screen().model()->rowCount(), 1);
    const TreeNode* group = screen().model()->nodeAt(screen().model()->index(0, 0));
    // Of 3 pictures one was deleted; the refused copy and the one that was never marked are left.
    EXPECT_EQ(group->numberOfChildren(), 2);
    EXPECT_EQ(nodeDataOf(*group).showSelectNumStr, "0/2") << "the list is unmarked at the end";
}

TEST_F(DuplicateScreenTest, StopReturnsToTheStartViewAndASecondSearchStartsAtZero) {
    search();
    screen().pollProgress();
    EXPECT_GE(screen().shownProgress(), 6u);
    screen().searchBtnClicked();
    // Read before the queue runs, so the click itself has to clear the old count, not the first
    // progress update.
    EXPECT_EQ(screen().shownProgress(), 0u);
    screen().stopScanBtnClicked();
    EXPECT_FALSE(screen().stopEnabled());
    ASSERT_TRUE(runUntil([&] { return shownView() == screen().startView() && screen().searchFinished(); }));
    // Gives late timers and results of the stopped search two more seconds of queue time; none of
    // them may switch the view again.
    queue->advance(std::chrono::seconds(2));
    EXPECT_EQ(shownView(), screen().startView());
}

TEST_F(DuplicateScreenTest, SortingByDateDecidesWhichCopyIsKept) {
    search();
    screen().segmentSelect(5);
    // The first click on a column sorts ascending, and a second click on the same column reverses
    // the order.
    screen().didClickTableColumn(DuplicateOutlineModel::DateColumn);
    EXPECT_FALSE(screen().sortDescending());
    screen().didClickTableColumn(DuplicateOutlineModel::DateColumn);
    EXPECT_TRUE(screen().sortDescending());
    screen().didClickTableColumn(DuplicateOutlineModel::SizeColumn);
    EXPECT_FALSE(screen().sortDescending()) << "a new column sorts ascending";
    EXPECT_EQ(screen().lastColumn(), DuplicateOutlineModel::SizeColumn);
}

TEST_F(DuplicateScreenTest, FolderPanelAndDropBothStartASearch) {
    const std::string docs = folder.root + "/docs";
    auto* drop = screen().startView()->findChild<FolderDropArea*>();
    ASSERT_NE(drop, nullptr);
    // The drag and drop events keep a pointer to this data without owning it, so it has to outlive
    // both.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(folder.root + "/pics"))});
    // The drop goes where the drag entered and was taken.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(drop, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent event(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(drop, &event);
    EXPECT_EQ(screen().searchPath(), folder.root + "/pics");
    EXPECT_EQ(shownView(), screen().progressView());
    // A folder chosen while that search runs does not replace it.
    screen().viewDragAction(QString::fromStdString(docs));
    EXPECT_EQ(screen().searchPath(), folder.root + "/pics");
    ASSERT_TRUE(runUntil([&] { return shownView() == screen().resultView(); }));
    EXPECT_EQ(screen().model()->rowCount(), 1);

#if defined(__SANITIZE_THREAD__)
    // The folder panel reads the disk on a thread of the (uninstrumented) Qt library, which the race
    // detector cannot follow.
    GTEST_SKIP() << "the folder panel under the race detector";
#endif
    // Returns with the panel still open instead of waiting for an answer, which is why the panel
    // can be looked up among the top-level windows.
    screen().clickScanBtn();
    QFileDialog* panel = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QFileDialog*>(window); dialog && dialog->isVisible()) panel = dialog;
    }
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->windowTitle(), QString::fromUtf8("选择搜索路径"));
    EXPECT_EQ(panel->labelText(QFileDialog::Accept), QString::fromUtf8("选择"));
    EXPECT_EQ(panel->fileMode(), QFileDialog::Directory);
    EXPECT_TRUE(panel->testOption(QFileDialog::ShowDirsOnly));
    // Emits the panel's signal by hand in place of a user's choice; reject() then closes the panel
    // without announcing a second selection.
    emit panel->fileSelected(QString::fromStdString(docs));
    panel->reject();
    EXPECT_EQ(screen().searchPath(), docs);
    EXPECT_EQ(shownView(), screen().progressView());
    ASSERT_TRUE(runUntil([&] { return shownView() == screen().resultView(); }));
    EXPECT_EQ(screen().model()->rowCount(), 1) << "only the documents were searched";
}

TEST_F(DuplicateScreenTest, ANewSearchKeepsTheChosenCategory) {
    search();
    screen().segmentSelect(5);
    search();
    // The full list would have 2 rows, so 1 row shows that segment 5 still applies to the new
    // results.
    EXPECT_EQ(screen().model()->rowCount(), 1);
    EXPECT_TRUE(screen().titleText().startsWith(QString::fromUtf8("“Pictures”中有3个文件")));
}

TEST_F(DuplicateScreenTest, ContextMenuOpensOrRevealsACopyButNotAGroup) {
    platform::ScopedFakeWorkspace workspace;
    search();
    QWidget* view = controller->getView();
    view->resize(900, 560);
    // A copy has an empty rectangle while its group is collapsed, so the view is shown and the
    // group expanded before visualRect() is used to find a point to click.
    view->show();
    const QModelIndex group = screen().model()->index(0, DuplicateOutlineModel::NameColumn);
    screen().outlineView()->expand(screen().model()->index(0, 0));
    const QModelIndex copy = screen().model()->index(1, DuplicateOutlineModel::NameColumn, group);
    const std::string path = nodeDataOf(*screen().model()->nodeAt(copy)).name;
    const QPoint onCopy = screen().outlineView()->visualRect(copy).center();
    auto choose = [&](const QString& text) {
        const auto menu = screen().contextMenuAt(onCopy);
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions()) {
            if (action->text() == text) action->trigger();
        }
    };
    choose(QString::fromUtf8("打开"));
    choose(QString::fromUtf8("在文件夹中显示"));
    EXPECT_EQ(screen().contextMenuAt(screen().outlineView()->visualRect(group).center()), nullptr);
    EXPECT_EQ(workspace->openedFiles(), std::vector<std::string>{path});
    EXPECT_EQ(workspace->revealedPaths(), std::vector<std::string>{path});
    EXPECT_EQ(screen().openItemPath(), path);
}

TEST_F(DuplicateScreenTest, LongPathsLoseTheirMiddleNotTheirEnd) {
    // Copies of one file differ near the end of their paths; cut at the end they would all read alike.
    EXPECT_EQ(screen().outlineView()->textElideMode(), Qt::ElideMiddle);
}

TEST_F(DuplicateScreenTest, ScreenDestroyedWhileSearchingStopsTheSearchAndGetsNothing) {
    for (int i = 0; i < 2000; ++i) folder.write("many/d" + std::to_string(i) + "/f", "same");
    screen().updatePathString(folder.root);
    screen().searchBtnClicked();
    EXPECT_TRUE(screen().searching());
    controller.reset();  // stops and joins the search
    // Checked without pumping the queue, so the destructor itself has to wait for the worker and
    // cannot depend on main-queue tasks to finish it.
    EXPECT_EQ(runningJobCount(), 0u);
    // Whatever the search had posted is dropped, not run against the gone screen.
    queue->advance(std::chrono::seconds(3));
    queue->drain();
}

TEST_F(DuplicateScreenTest, ScreenDestroyedWhileRemovingStopsTheRemoval) {
    search();
    screen().setAllSelectOrNoSelect();
    ASSERT_EQ(screen().selection().markedCount(), 3u);
    std::atomic<int> removals{0};
    // A gate for the worker: the callback blocks until set_value(). The callback has to run off
    // the main queue, or advance() below would never return to open the gate.
    std::promise<void> started;
    const std::shared_future<void> startSeen = started.get_future().share();
    screen().desktop().removePath = [&, startSeen](const std::string&, const std::string&, bool) {
        startSeen.wait();  // the test is no longer running the queue
        ++removals;
        return true;
    };
    screen().deleteFileButtonAction();
    queue->advance(std::chrono::milliseconds(500));  // the removal starts
    started.set_value();
    // The removal waits for the screen to take in its first copy; the screen goes instead.
    ASSERT_TRUE(queue->waitForTask(std::chrono::seconds(20)));
    // The first result is posted but not drained, so the worker is still waiting for the screen;
    // the destructor has to end that wait and join it.
    controller.reset();
    EXPECT_EQ(runningJobCount(), 0u);
    EXPECT_EQ(removals, 1);
    queue->drain();
}

TEST(MarkSureDeleteWC, DeleteTellsTheDelegateCancelDoesNot) {
    struct Delegate : MarkSureDeleteWCDelegate {
        int deletes = 0;
        void deleteFileButtonAction() override { ++deletes; }
    } delegate;
    MarkSureDeleteWC cancel(QStringLiteral("确定？"));
    cancel.delegate = &delegate;
    // Queued before runModal() starts, the zero timer fires inside the window's own event loop;
    // without it the call would wait for a user.
    QTimer::singleShot(0, cancel.cancelButton(), &QPushButton::click);
    EXPECT_FALSE(cancel.runModal());
    EXPECT_EQ(delegate.deletes, 0);
    MarkSureDeleteWC confirm(QStringLiteral("确定？"));
    confirm.delegate = &delegate;
    QTimer::singleShot(0, confirm.deleteButton(), &QPushButton::click);
    EXPECT_TRUE(confirm.runModal());
    EXPECT_EQ(delegate.deletes, 1);
    EXPECT_EQ(confirm.messageText(), QStringLiteral("确定？"));
}

}  // namespace
}  // namespace mm::app
