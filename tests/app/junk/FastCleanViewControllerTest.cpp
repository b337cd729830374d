/*
 * Takes the junk-cleaning screen through scanning, selecting and cleaning, and checks what its
 * pages show along the way. Scans and cleanings work in the background and post to a ManualQueue,
 * so their results reach the screen when a test pumps the queue. Selection is driven by calling
 * the action methods directly, and the boxes, size texts and enabled states have to follow. The
 * remaining tests cover when the disk access window is needed, and a screen destroyed in mid-scan,
 * which a blocking workspace makes repeatable.
 */
#include "app/junk/FastCleanViewController.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "app/junk/FullDiskAccessViewController.h"
#include "core/common/Dispatch.h"
#include "core/common/Job.h"
#include "core/junk/SampleHome.h"
#include "core/removal/RemoveTree.h"
#include "platform/fake/FakeAdminAuthority.h"

namespace mm::app {
namespace {

using Page = FastCleanViewController::Page;

struct JunkScreenTest : ::testing::Test {
    JunkScreenTest() {
        dispatch::installMainQueue(queue);
        // Counts the window instead of running it, so a scan without disk access does not stop for
        // a user.
        controller.setRunAccessWindow([this](FullDiskAccessViewController&) { ++accessWindows; });
        controller.getView()->resize(740, 560);
    }
    ~JunkScreenTest() override { dispatch::installMainQueue(nullptr); }

    // Runs the main queue until `done` holds (background work posts to it).
    template <class Done>
    bool pumpUntil(Done done) {
        // 500 rounds of up to 20 ms bound the waiting to about ten seconds. processEvents() is
        // called too, since Qt's own events do not pass through the manual queue.
        for (int i = 0; i < 500 && !done(); ++i) {
            queue->waitForTask(std::chrono::milliseconds(20));
            queue->drain();
            QApplication::processEvents();
        }
        return done();
    }
    // Returns with the five categories listed; a failed ASSERT ends this helper but not the test
    // that called it.
    void scan() {
        controller.beginScanFile();
        EXPECT_TRUE(controller.isCanClick());  // leaving during a scan is allowed
        ASSERT_TRUE(pumpUntil([&] { return controller.categories().size() == 5; }));
        ASSERT_EQ(controller.currentPage(), Page::Categories);
    }
    std::vector<QString> boxes() const {
        std::vector<QString> names;
        for (int j = 0; j < 5; ++j) names.push_back(controller.row(j).checkBoxImage());
        return names;
    }
    // Screenshots for a person to look at, when MM_SHOTS_DIR names a folder for them.
    void shoot(const char* name) {
        const char* folder = std::getenv("MM_SHOTS_DIR");
        if (!folder) return;
        std::filesystem::create_directories(folder);
        controller.getView()->grab().save(QString("%1/%2.png").arg(folder, name));
    }

    // Declared first, so the sample home is set up before the controller is built and outlives it.
    testing::SampleHome sample;
    std::shared_ptr<dispatch::ManualQueue> queue = std::make_shared<dispatch::ManualQueue>();
    FastCleanViewController controller;
    int accessWindows = 0;
};

TEST_F(JunkScreenTest, ScanShowsTheCategoriesWithTheirBoxesAndTotal) {
    ASSERT_TRUE(sample.built);
    shoot("start-page");
    scan();
    EXPECT_EQ(accessWindows, 1);  // the sample home has no Safari folder
    // Row 1 is half checked because 8 of its 9 items start selected. The total below leaves out
    // unselected rows such as row 4.
    EXPECT_EQ(boxes(), (std::vector<QString>{"checkbox-checked", "checkbox-halfchecked", "checkbox-checked",
                                             "checkbox-unsel", "checkbox-unsel"}));
    EXPECT_TRUE(controller.totalText().contains("374.00 KB"));
    EXPECT_TRUE(controller.totalText().contains("垃圾被将被清理"));
    EXPECT_TRUE(controller.cleanEnabled());
    EXPECT_EQ(controller.row(4).sizeText(), "230.00 KB");
    shoot("category-list");

    // Half-checked → all; all → none.
    controller.checkBoxButtonAction(1);
    EXPECT_EQ(boxes()[1], "checkbox-checked");
    // Selecting the ninth item adds its 90.00 KB: 374.00 becomes 464.00.
    EXPECT_TRUE(controller.totalText().contains("464.00 KB"));
    controller.checkBoxButtonAction(1);
    EXPECT_EQ(boxes()[1], "checkbox-unsel");
    // Rows 0 and 2 were checked, so a click clears them. Row 1 was cleared above and rows 3 and 4
    // began unselected, which leaves nothing to clean.
    controller.checkBoxButtonAction(0);
    controller.checkBoxButtonAction(2);
    EXPECT_FALSE(controller.cleanEnabled());  // nothing selected anywhere
    controller.checkBoxButtonAction(3);
    EXPECT_EQ(boxes()[3], "checkbox-checked");
    EXPECT_TRUE(controller.cleanEnabled());
}

TEST_F(JunkScreenTest, ItemListSelectAllAndLabels) {
    ASSERT_TRUE(sample.built);
    scan();
    controller.detailButtonAction(1);
    EXPECT_EQ(controller.currentPage(), Page::Items);
    EXPECT_EQ(controller.itemListTitle(), "应用程序垃圾");
    EXPECT_EQ(controller.itemCount(), 9);
    for (int row = 0; row < 9; ++row) {  // a name that is not UTF-8 gets an icon too
        EXPECT_TRUE(controller.itemHasIcon(row)) << row;
    }
    EXPECT_EQ(controller.selectionText(), "已选择8项，大小：301.50 KB");
    EXPECT_EQ(controller.selectAllBoxImage(), "checkbox-halfchecked");
    EXPECT_TRUE(controller.selectAllBoxShownWhole());
    shoot("item-list");
    controller.setAllSelectOrNoSelect();  // some → all
    EXPECT_EQ(controller.selectAllBoxImage(), "checkbox-checked");
    EXPECT_EQ(controller.selectionText(), "已选择9项，大小：391.50 KB");
    controller.setAllSelectOrNoSelect();  // all → none
    EXPECT_EQ(controller.selectAllBoxImage(), "checkbox-unsel");
    EXPECT_EQ(controller.selectAllState(), 0);
    controller.clickButtonAction(0);
    EXPECT_EQ(controller.selectionText().left(5), "已选择1项");
    EXPECT_EQ(controller.selectAllBoxImage(), "checkbox-halfchecked");
    controller.backToDetailButtonAction();
    EXPECT_EQ(controller.currentPage(), Page::Categories);
    EXPECT_EQ(boxes()[1], "checkbox-halfchecked");
}

TEST_F(JunkScreenTest, AnEmptySizedCategoryIsDisabledAndItsClickIgnored) {
    // A second home replaces the sample for this scan: it holds a single empty mail download and a
    // Safari folder, whose presence counts as granted access.
    testing::TempFolder home;
    testing::writeFile(home / "Library/Containers/com.apple.mail/Data/Library/Mail Downloads/empty.txt", 0);
    std::filesystem::create_directories(home / "Library/Safari");
    sample.env->homeFolder = home.path();
    sample.env->root = home.path();
    scan();
    EXPECT_EQ(accessWindows, 0);  // access granted: no window
    // The file is found and listed, but with no bytes the category has nothing to clean, so its
    // box and detail button are turned off.
    EXPECT_EQ(controller.categories()[2]->detailChildren.size(), 1u);
    EXPECT_EQ(boxes(), std::vector<QString>(5, "checkbox-unsel-disable"));
    EXPECT_FALSE(controller.row(2).detailButtonVisible());
    controller.checkBoxButtonAction(2);
    EXPECT_EQ(boxes()[2], "checkbox-unsel-disable");
}

TEST_F(JunkScreenTest, CleaningIsBusyAndCountsOnlyRemovedBytes) {
    // The administrator path is made to refuse, so an item that cannot be removed normally stays
    // where it is.
    platform::ScopedFakeAdminAuthority authority(removeTreeNoFollow);
    authority->refuse = true;
    testing::TempFolder dir;
    testing::writeFile(dir / "junk.log", 1200);
    // Sizes are given as display texts, in which the 1200 bytes written above read 1.20 KB.
    auto item = [](std::string path, std::string size) {
        auto node = std::make_shared<TCTreeNode>();
        node->path = std::move(path);
        node->size = std::move(size);
        node->title = node->path.substr(node->path.rfind('/') + 1);
        return node;
    };
    auto removable = item(dir / "junk.log", "1.20 KB");
    auto undeletable = item("/proc/self/cwd", "3.00 KB");  // nobody removes this
    std::vector<TCTreeNodeRef> categories;
    for (int i = 0; i < 5; ++i) {
        auto category = std::make_shared<TCTreeNode>();
        category->title = "c" + std::to_string(i);
        category->size = "0.00 KB";
        categories.push_back(category);
    }
    categories[0]->detailChildren = {removable, undeletable};
    categories[0]->size = "4.20 KB";
    controller.addDetailView(categories);
    // Nothing above sets selectState, yet cleaning is enabled: the nodes count as selected from
    // the start.
    ASSERT_TRUE(controller.cleanEnabled());

    // The states below are read before the queue is pumped, so this call has to lock the screen
    // itself, before a removal result arrives.
    controller.beginCleanFile();
    EXPECT_FALSE(controller.isCanClick());  // navigation refused while cleaning
    EXPECT_FALSE(controller.row(0).boxEnabled());
    EXPECT_FALSE(controller.backHomeEnabled());
    ASSERT_TRUE(pumpUntil([&] { return controller.isCanClick(); }));

    EXPECT_FALSE(testing::exists(dir / "junk.log"));
    // The screen works on the nodes it was handed, not on copies, so the removal shows in the
    // test's own tree.
    ASSERT_EQ(categories[0]->detailChildren, std::vector<TCTreeNodeRef>{undeletable});
    EXPECT_EQ(undeletable->selectState, 1);
    // 4.20 KB less the removed 1.20 KB leaves the 3.00 KB of the item that stayed.
    EXPECT_EQ(controller.row(0).sizeText(), "3.00 KB");
    EXPECT_EQ(boxes()[0], "checkbox-unsel");  // shown unselected whatever remains selected
    EXPECT_TRUE(controller.totalText().contains("已经从您的Mac中清理"));
    EXPECT_TRUE(controller.totalText().contains("1.20 KB"));
    EXPECT_TRUE(controller.completedShown());
    EXPECT_FALSE(controller.cleanEnabled());  // until the selection changes
    EXPECT_TRUE(controller.backHomeEnabled());
    controller.checkBoxButtonAction(0);  // the kept item was still selected: now none is
    EXPECT_FALSE(controller.cleanEnabled());
    controller.checkBoxButtonAction(0);
    EXPECT_TRUE(controller.cleanEnabled());
}

TEST_F(JunkScreenTest, AccessWindowOnlyOnNewerSystemsWithoutAccess) {
    // The Safari folder is missing for this check as well, so it is the version that makes the
    // window unnecessary.
    sample.env->version = platform::OsVersion{10, 13, 6};
    EXPECT_FALSE(FullDiskAccessViewController::isNeededBeforeScan());
    sample.env->version = platform::OsVersion{10, 14, 0};
    // 0 is the answer without access and 2, further down, the answer with it; what changes in
    // between is that the Safari folder is created.
    EXPECT_EQ(FullDiskAccessViewController::getAuthorizationStatus(), 0);
    EXPECT_TRUE(FullDiskAccessViewController::isNeededBeforeScan());
    FullDiskAccessViewController window;
    window.openSetView();
    window.openSetView();
    EXPECT_EQ(sample.workspace->openedURLs(),
              std::vector<std::string>(
                  2, "x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles"));
    std::filesystem::create_directories(sample.home + "/Library/Safari");
    EXPECT_EQ(FullDiskAccessViewController::getAuthorizationStatus(), 2);
    EXPECT_FALSE(FullDiskAccessViewController::isNeededBeforeScan());
}

// Holds a scan in its first category (where it asks for the running applications) until released.
class HeldWorkspace final : public platform::Workspace {
  public:
    // Counts the call before waiting, so waitUntilEntered() can see that the scan is inside. The
    // wait gives up the lock, which lets release() in; both waits share one condition variable,
    // hence notify_all.
    std::vector<platform::RunningApplication> runningApplications() const override {
        std::unique_lock guard(lock_);
        ++calls_;
        changed_.notify_all();
        changed_.wait(guard, [&] { return released_; });
        return {};
    }
    bool openURL(const std::string&) override { return false; }
    bool openFile(const std::string&) override { return false; }
    bool revealInFileViewer(const std::string&) override { return false; }

    void waitUntilEntered() {
        std::unique_lock guard(lock_);
        // Tests the counter and not the signal itself, so an entry that came before this wait is
        // not missed.
        changed_.wait(guard, [&] { return calls_ > 0; });
    }
    void release() {
        std::lock_guard guard(lock_);
        released_ = true;
        changed_.notify_all();
    }
    int calls() const {
        std::lock_guard guard(lock_);
        return calls_;
    }

  private:
    mutable std::mutex lock_;
    mutable std::condition_variable changed_;
    mutable int calls_ = 0;
    bool released_ = false;
};

TEST(JunkScreenLifetimeTest, AScreenDestroyedDuringItsScanStopsItAndGetsNothingAfterwards) {
    testing::SampleHome sample;
    ASSERT_TRUE(sample.built);
    auto queue = std::make_shared<dispatch::ManualQueue>();
    dispatch::installMainQueue(queue);
    auto held = std::make_shared<HeldWorkspace>();
    platform::setWorkspace(held);
    auto screen = std::make_unique<FastCleanViewController>();
    screen->setRunAccessWindow([](FullDiskAccessViewController&) {});
    // The scan goes on only once the screen's views are being torn down, after its stop was asked.
    QObject::connect(screen->getView(), &QObject::destroyed, [&] { held->release(); });
    screen->beginScanFile();
    // Without this wait the screen could be destroyed before the scan has begun its first
    // category, and the call count of 1 below would not be certain.
    held->waitUntilEntered();
    EXPECT_TRUE(screen->isScanning());
    EXPECT_EQ(runningJobCount(), 1u);

    // The worker stays blocked until the view's destroyed signal releases it. The destructor
    // therefore has to ask for the stop, then destroy the views, then join; joining before the
    // views go would hang.
    screen.reset();
    EXPECT_EQ(runningJobCount(), 0u);  // stopped and joined with the screen
    EXPECT_EQ(held->calls(), 1);       // no category was begun after the stop
    queue->drain();                    // what the scan posted for the screen is dropped, not run on it
    platform::setWorkspace(sample.workspace.shared());
    dispatch::installMainQueue(nullptr);
}

}  // namespace
}  // namespace mm::app
