// The uninstaller's screens as a user meets them: the list filling and its sizes, the review of a
// removal with a look-alike left unticked, the removal and the list afterwards, a cancelled review,
// and a screen closed while its scan runs.
#include <gtest/gtest.h>

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>

#include "app/uninstall/AppTableModel.h"
#include "app/uninstall/UninstallViewController.h"
#include "core/common/Dispatch.h"
#include "core/common/Job.h"
#include "core/uninstall/UninstallFixture.h"
#include "core/removal/RemoveTree.h"
#include "platform/fake/FakeAdminAuthority.h"

namespace mm::app {
namespace {

using testing::existsAt;
using testing::InfoFormat;
using testing::UninstallFixture;

class UninstallScreen : public ::testing::Test {
  protected:
    UninstallScreen() : queue_(std::make_shared<dispatch::ManualQueue>()) {
        dispatch::installMainQueue(queue_);
        go_ = UninstallFixture::bundle(fx_.root("Applications/Go.app"),
                                       UninstallFixture::appInfo("Go", "org.golang.go", "1.22"),
                                       InfoFormat::Binary, 3000000);
        notes_ = UninstallFixture::bundle(fx_.home("Applications/Notes.app"),
                                          UninstallFixture::appInfo("Notes", "com.vendor.notes", "4.0"));
        UninstallFixture::bundle(fx_.root("Applications/Safari.app"),
                                 UninstallFixture::appInfo("Safari", "com.apple.Safari"));
        UninstallFixture::bundle(fx_.root("Applications/Utilities/Bare.app"), {}, InfoFormat::None);
        goCache_ = testing::fileAt(fx_.home("Library/Caches/org.golang.go/build.bin"), 120000);
        chrome_ = testing::fileAt(fx_.home("Library/Caches/Google/Chrome/Default/data"), 900000);
        notesSupport_ = testing::fileAt(fx_.home("Library/Application Support/Notes/notes.db"), 40000);
        screen_ = std::make_unique<UninstallViewController>();
        screen_->getView()->resize(760, 520);
    }
    ~UninstallScreen() override {
        screen_.reset();
        queue_->drain();
        dispatch::installMainQueue(nullptr);
    }

    template <typename Done>
    bool runUntil(Done done) {
        for (int i = 0; i < 500 && !done(); ++i) {
            queue_->waitForTask(std::chrono::milliseconds(20));
            queue_->drain();
        }
        return done();
    }
    bool scanned() {
        return runUntil([&] { return !screen_->list().isScan(); });
    }
    QString cell(int row, int column) {
        return screen_->tableView()->model()->index(row, column).data().toString();
    }
    QStringList names() {
        QStringList out;
        for (const auto& item : screen_->list().showListArr()) out << QString::fromStdString(item->name);
        return out;
    }
    int rowOf(const QString& name) { return static_cast<int>(names().indexOf(name)); }
    QString label(const char* name) { return screen_->getView()->findChild<QLabel*>(name)->text(); }
    // Saves what the user sees when MM_SCREENSHOT_DIR names a folder.
    static void shoot(QWidget* widget, const char* name) {
        const QByteArray dir = qgetenv("MM_SCREENSHOT_DIR");
        if (!dir.isEmpty()) widget->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(name));
    }
    AMRelatedFilesWindowController* reviewOpened() {
        runUntil([&] { return screen_->relatedFilesWindow() && screen_->relatedFilesWindow()->isVisible(); });
        return screen_->relatedFilesWindow();
    }

    UninstallFixture fx_;
    std::shared_ptr<dispatch::ManualQueue> queue_;
    std::string go_, notes_, goCache_, chrome_, notesSupport_;
    std::unique_ptr<UninstallViewController> screen_;
};

TEST_F(UninstallScreen, ListFillsSizesArriveAndTheRemovalTakesOnlyTheTickedFiles) {
    ASSERT_TRUE(scanned());
    EXPECT_EQ(names(), (QStringList{"Notes", "Go", "Bare"}));  // the system application is not listed
    auto* model = screen_->tableView()->model();
    EXPECT_EQ(model->headerData(kNameColumn, Qt::Horizontal).toString(),
              QString::fromUtf8("   应用程序（总数：3项）"));
    EXPECT_EQ(cell(rowOf("Go"), kVersionColumn), "1.22");
    EXPECT_EQ(cell(rowOf("Bare"), kBundleIdColumn), "");
    EXPECT_EQ(label("countLabel"), QString::fromUtf8("总共: 3项"));

    // Showing the rows measures them, one cell at a time. Under the race detector the rows' sizes are
    // asked for as painting asks for them: Qt scales the file icons on threads of its own, which the
    // detector cannot see synchronised.
#if defined(__SANITIZE_THREAD__)
    for (int row = 0; row < model->rowCount(); ++row) model->index(row, kSizeColumn).data();
#else
    screen_->getView()->grab();
#endif
    ASSERT_TRUE(runUntil([&] { return cell(rowOf("Go"), kSizeColumn) != "0KB"; }));
    EXPECT_TRUE(cell(rowOf("Go"), kSizeColumn).startsWith("3.00 MB"));
    screen_->didClickTableColumn(kSizeColumn);
    EXPECT_EQ(names().front(), "Go");
    EXPECT_EQ(screen_->tableView()->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
#if !defined(__SANITIZE_THREAD__)
    shoot(screen_->getView(), "uninstall-list.png");
#endif

    screen_->clickButtonAction(rowOf("Go"));
    EXPECT_TRUE(label("countLabel").contains("1</span>/3"));
    screen_->uninstallAppButtonAction();
    AMRelatedFilesWindowController* review = reviewOpened();
    ASSERT_TRUE(review);
    QTreeWidget* outline = review->outline();
    ASSERT_EQ(outline->topLevelItemCount(), 1);
    QTreeWidgetItem* group = outline->topLevelItem(0);
    ASSERT_EQ(group->childCount(), 3);  // Go.app, the Google cache (loose), its own cache
    EXPECT_TRUE(group->child(1)->text(1).startsWith(QString::fromUtf8("Google（名称相近")));
    EXPECT_FALSE(review->selection().isTicked(review->selection().allRelaltedFiles()[0][1]));
    EXPECT_EQ(review->selection().selectDeletePath().size(), 2u);
    // The group's size is the sum of its entries' size texts, the bundle's included.
    EXPECT_EQ(group->child(0)->text(2), "3.00 MB");
    EXPECT_EQ(group->text(2), "4.02 MB");
    review->resize(620, 440);
    shoot(review, "uninstall-review.png");

    review->findChild<QPushButton*>("deleteButton")->click();
    EXPECT_FALSE(review->isVisible());
    queue_->advance(std::chrono::milliseconds(500));
    ASSERT_TRUE(review->progressWindow());
    ASSERT_TRUE(runUntil([&] { return review->progressWindow()->atEnd(); }));
    EXPECT_EQ(review->progressWindow()->progressValue(), 100);
    EXPECT_TRUE(
        review->progressWindow()->message().startsWith(QString::fromUtf8("VelmoraMac管家已成功删除")));
    shoot(review->progressWindow(), "uninstall-done.png");
    review->progressWindow()->findChild<QPushButton*>("okButton")->click();

    EXPECT_FALSE(existsAt(go_));
    EXPECT_FALSE(existsAt(goCache_));
    EXPECT_TRUE(existsAt(chrome_));  // another program's cache stays
    EXPECT_EQ(names(), (QStringList{"Notes", "Bare"}));
}

TEST_F(UninstallScreen, ACancelledReviewDeletesNothingAndAnUntickedBundleKeepsItsRow) {
    ASSERT_TRUE(scanned());
    screen_->controlTextDidChange("not");
    ASSERT_EQ(names(), QStringList{"Notes"});
    screen_->oneAppRemove(0);
    AMRelatedFilesWindowController* review = reviewOpened();
    ASSERT_TRUE(review);
    review->findChild<QPushButton*>("cancelButton")->click();
    queue_->advance(std::chrono::seconds(1));
    EXPECT_TRUE(existsAt(notes_) && existsAt(notesSupport_));
    EXPECT_EQ(names(), QStringList{"Notes"});

    // Again, with the bundle unticked: only its support folder goes, and the row stays.
    screen_->oneAppRemove(0);
    review = reviewOpened();
    ASSERT_TRUE(review);
    QTreeWidgetItem* group = review->outline()->topLevelItem(0);
    review->selectRemoveLanguage(group->child(0));
    EXPECT_EQ(review->selection().selectDeletePath().size(), 1u);
    review->selectRemoveLanguage(group->child(1));  // nothing ticked: the button is off
    EXPECT_FALSE(review->findChild<QPushButton*>("deleteButton")->isEnabled());
    review->selectRemoveLanguage(group->child(1));
    review->clickedDeleteBtn();
    queue_->advance(std::chrono::milliseconds(500));
    ASSERT_TRUE(runUntil([&] { return review->progressWindow() && review->progressWindow()->atEnd(); }));
    review->progressWindow()->okButtonAction();
    EXPECT_TRUE(existsAt(notes_));
    EXPECT_FALSE(existsAt(notesSupport_));
    EXPECT_EQ(names(), (QStringList{"Notes", "Go", "Bare"}));  // the whole group, despite the search text
}

TEST_F(UninstallScreen, TwoOfFiveFailingIsSaidAndOnlyThreeCountAsFreed) {
    ASSERT_TRUE(scanned());
    platform::ScopedFakeAdminAuthority authority(removeTreeNoFollow);
    authority->refuse = true;
    // A path below a file can be removed by nobody, not even with the administrator's consent.
    const std::string blocker = testing::fileAt(fx_.home("blocker"), 1);
    const auto entry = [](const std::string& path, const char* size) {
        auto item = std::make_shared<AMAppItem>();
        item->path = path;
        item->name = path.substr(path.rfind('/') + 1);
        item->size = size;
        return item;
    };
    std::vector<AMAppItemRef> group = {
        entry(testing::fileAt(fx_.home("a"), 1), "1.00 MB"), entry(blocker + "/x", "5.00 GB"),
        entry(testing::fileAt(fx_.home("b"), 1), "2.00 MB"), entry(blocker + "/y", "6.00 GB"),
        entry(testing::fileAt(fx_.home("c"), 1), "3.00 MB")};
    AMRelatedFilesWindowController review(screen_->getView());
    review.setAllRelaltedFiles({group});
    review.doRemove();
    ASSERT_TRUE(runUntil([&] { return review.progressWindow() && review.progressWindow()->atEnd(); }));
    EXPECT_EQ(review.progressWindow()->message(),
              QString::fromUtf8("有2项未能删除，其余项目已删除。释放6.00 MB磁盘空间。"));
    auto* notRemoved = review.progressWindow()->findChild<QListWidget*>("notRemovedList");
    ASSERT_EQ(notRemoved->count(), 2);
    EXPECT_EQ(notRemoved->item(0)->text().toStdString(), blocker + "/x");
    review.progressWindow()->resize(460, 260);
    shoot(review.progressWindow(), "uninstall-failed.png");
}

TEST_F(UninstallScreen, ClosingTheScreenDuringItsScanDeliversNothing) {
    screen_.reset();  // its scan is most likely still running: stopped and joined here
    EXPECT_EQ(runningJobCount(), 0u);
    queue_->drain();  // what the scan posted before it stopped finds no screen (the sanitizers would see it)
}

}  // namespace
}  // namespace mm::app
