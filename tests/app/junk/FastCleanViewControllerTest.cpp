#include "app/junk/FastCleanViewController.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>

#include "app/junk/FullDiskAccessViewController.h"
#include "core/common/Dispatch.h"
#include "core/junk/SampleHome.h"
#include "core/removal/RemoveTree.h"
#include "platform/fake/FakeAdminAuthority.h"

namespace mm::app {
namespace {

struct JunkScreenTest : ::testing::Test {
    JunkScreenTest() {
        dispatch::installMainQueue(queue);
        controller.runAccessWindow = [this](FullDiskAccessViewController&) { ++accessWindows; };
        controller.getView()->resize(740, 560);
    }
    ~JunkScreenTest() override { dispatch::installMainQueue(nullptr); }

    // Runs the main queue until `done` holds (background work posts to it).
    template <class Done>
    bool pumpUntil(Done done) {
        for (int i = 0; i < 500 && !done(); ++i) {
            queue->waitForTask(std::chrono::milliseconds(20));
            queue->drain();
            QApplication::processEvents();
        }
        return done();
    }
    void scan() {
        controller.beginScanFile();
        EXPECT_TRUE(controller.isCanClick());  // leaving during a scan is allowed
        ASSERT_TRUE(pumpUntil([&] { return controller.allTypeArr.size() == 5; }));
        ASSERT_EQ(controller.pages->currentWidget(), controller.detailView);
    }
    std::vector<QString> boxes() const {
        std::vector<QString> names;
        for (auto* row : controller.allListViewArr) names.push_back(row->checkBox->imageName());
        return names;
    }
    // Screenshots for a person to look at, when MM_SHOTS_DIR names a folder for them.
    void shoot(const char* name) {
        const char* folder = std::getenv("MM_SHOTS_DIR");
        if (!folder) return;
        std::filesystem::create_directories(folder);
        controller.getView()->grab().save(QString("%1/%2.png").arg(folder, name));
    }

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
    EXPECT_EQ(boxes(), (std::vector<QString>{"checkbox-checked", "checkbox-halfchecked", "checkbox-checked",
                                             "checkbox-unsel", "checkbox-unsel"}));
    EXPECT_TRUE(controller.totalSizeLabel->text().contains("374.00 KB"));
    EXPECT_TRUE(controller.totalSizeLabel->text().contains("垃圾被将被清理"));
    EXPECT_TRUE(controller.cleanButton->isEnabled());
    EXPECT_EQ(controller.allListViewArr[4]->sizeLabel->text(), "230.00 KB");
    shoot("category-list");

    // Half-checked → all; all → none.
    controller.checkBoxButtonAction(1);
    EXPECT_EQ(boxes()[1], "checkbox-checked");
    EXPECT_TRUE(controller.totalSizeLabel->text().contains("464.00 KB"));
    controller.checkBoxButtonAction(1);
    EXPECT_EQ(boxes()[1], "checkbox-unsel");
    controller.checkBoxButtonAction(0);
    controller.checkBoxButtonAction(2);
    EXPECT_FALSE(controller.cleanButton->isEnabled());  // nothing selected anywhere
    controller.checkBoxButtonAction(3);
    EXPECT_EQ(boxes()[3], "checkbox-checked");
    EXPECT_TRUE(controller.cleanButton->isEnabled());
}

TEST_F(JunkScreenTest, ItemListSelectAllAndLabels) {
    ASSERT_TRUE(sample.built);
    scan();
    controller.detailButtonAction(1);
    EXPECT_EQ(controller.pages->currentWidget(), controller.subDetailView);
    EXPECT_EQ(controller.subDetailTitleLabel->text(), "应用程序垃圾");
    EXPECT_EQ(controller.subDetailTableView->rowCount(), 9);
    for (int row = 0; row < 9; ++row) {  // a name that is not UTF-8 gets an icon too
        EXPECT_FALSE(controller.subDetailTableView->item(row, 1)->icon().isNull()) << row;
    }
    EXPECT_EQ(controller.selectFileLabel->text(), "已选择8项，大小：301.50 KB");
    EXPECT_EQ(controller.selectAllBox->imageName(), "checkbox-halfchecked");
    shoot("item-list");
    controller.setAllSelectOrNoSelect();  // some → all
    EXPECT_EQ(controller.selectAllBox->imageName(), "checkbox-checked");
    EXPECT_EQ(controller.selectFileLabel->text(), "已选择9项，大小：391.50 KB");
    controller.setAllSelectOrNoSelect();  // all → none
    EXPECT_EQ(controller.selectAllBox->imageName(), "checkbox-unsel");
    EXPECT_EQ(controller.aSelectAllState, 0);
    controller.clickButtonAction(0);
    EXPECT_EQ(controller.selectFileLabel->text().left(5), "已选择1项");
    EXPECT_EQ(controller.selectAllBox->imageName(), "checkbox-halfchecked");
    controller.backToDetailButtonAction();
    EXPECT_EQ(controller.pages->currentWidget(), controller.detailView);
    EXPECT_EQ(boxes()[1], "checkbox-halfchecked");
}

TEST_F(JunkScreenTest, AnEmptySizedCategoryIsDisabledAndItsClickIgnored) {
    testing::TempFolder home;
    testing::writeFile(home / "Library/Containers/com.apple.mail/Data/Library/Mail Downloads/empty.txt", 0);
    std::filesystem::create_directories(home / "Library/Safari");
    sample.env->homeFolder = home.path();
    sample.env->root = home.path();
    scan();
    EXPECT_EQ(accessWindows, 0);  // access granted: no window
    EXPECT_EQ(controller.allTypeArr[2]->detailChildren.size(), 1u);
    EXPECT_EQ(boxes(), std::vector<QString>(5, "checkbox-unsel-disable"));
    EXPECT_TRUE(controller.allListViewArr[2]->detailButton->isHidden());
    controller.checkBoxButtonAction(2);
    EXPECT_EQ(boxes()[2], "checkbox-unsel-disable");
}

TEST_F(JunkScreenTest, CleaningIsBusyAndCountsOnlyRemovedBytes) {
    platform::ScopedFakeAdminAuthority authority(removal::removeTreeNoFollow);
    authority->refuse = true;
    testing::TempFolder dir;
    testing::writeFile(dir / "junk.log", 1200);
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
    controller.allTypeArr = categories;
    controller.addDetailView();
    controller.pages->setCurrentWidget(controller.detailView);
    ASSERT_TRUE(controller.cleanButton->isEnabled());

    controller.beginCleanFile();
    EXPECT_FALSE(controller.isCanClick());  // navigation refused while cleaning
    EXPECT_FALSE(controller.allListViewArr[0]->checkBox->isEnabled());
    EXPECT_FALSE(controller.backHomeButton->isEnabled());
    ASSERT_TRUE(pumpUntil([&] { return controller.isCanClick(); }));

    EXPECT_FALSE(testing::exists(dir / "junk.log"));
    ASSERT_EQ(categories[0]->detailChildren, std::vector<TCTreeNodeRef>{undeletable});
    EXPECT_EQ(undeletable->selectState, 1);
    EXPECT_EQ(controller.allListViewArr[0]->sizeLabel->text(), "3.00 KB");
    EXPECT_EQ(boxes()[0], "checkbox-unsel");  // shown unselected whatever remains selected
    EXPECT_TRUE(controller.totalSizeLabel->text().contains("已经从您的Mac中清理"));
    EXPECT_TRUE(controller.totalSizeLabel->text().contains("1.20 KB"));
    EXPECT_FALSE(controller.completedLabel->isHidden());
    EXPECT_FALSE(controller.cleanButton->isEnabled());  // until the selection changes
    EXPECT_TRUE(controller.backHomeButton->isEnabled());
    controller.checkBoxButtonAction(0);  // the kept item was still selected: now none is
    EXPECT_FALSE(controller.cleanButton->isEnabled());
    controller.checkBoxButtonAction(0);
    EXPECT_TRUE(controller.cleanButton->isEnabled());
}

TEST_F(JunkScreenTest, AccessWindowOnlyOnNewerSystemsWithoutAccess) {
    sample.env->version = platform::OsVersion{10, 13, 6};
    EXPECT_FALSE(FullDiskAccessViewController::isNeededBeforeScan());
    sample.env->version = platform::OsVersion{10, 14, 0};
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

}  // namespace
}  // namespace mm::app
