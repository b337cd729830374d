/*
 * Checks the application from launch to window close, using the shell fixture's fake defaults and
 * workspace. Most of the traffic goes through the application object: it opens and closes the
 * window, receives requests from the status view and finds the disk and quick action modules by
 * the hooks they offer. Test modules stand in for the real ones, so a test can see which module is
 * shown and which calls reach it. The fakes belong to the fixture and outlive a single launch,
 * which lets one test launch twice.
 */
#include <QApplication>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <atomic>

#include "app/shell/ShellFixture.h"
#include "app/shell/LeftViewCtl.h"
#include "app/shell/MainWindow.h"
#include "app/shell/StatusBarView.h"
#include "app/toolkit/ImageButton.h"
#include "app/toolkit/TitleBar.h"
#include "core/common/EULinkUrl.h"

namespace mm::app::testing {
namespace {

// Gives the id of the first selected row, or -1 when none is selected, so a lost selection fails a
// comparison with any module number.
int selectedEntry(const AppDelegate& app) {
    for (const auto& item : app.leftViewCtl()->cellObjs()) {
        if (item->cellSelected) return item->cellID;
    }
    return -1;
}

using LifecycleTest = ShellTest;

TEST_F(LifecycleTest, FirstLaunchOpensTheAboutPageOnceAndNeverAgain) {
    const auto aboutPage = EULinkUrl::GetUrl("AboutURL");
    ASSERT_TRUE(aboutPage.has_value());
    {
        auto first = launch(testModules());
        EXPECT_EQ(workspace->openedURLs(), std::vector<std::string>{*aboutPage});
        EXPECT_EQ(defaults->stringForKey("FristLoad"), std::optional<std::string>("YES"));
        // The flag must also be synchronized and not just set, or a launch after a sudden end
        // could open the page again.
        EXPECT_GE(defaults->synchronizeCount(), 1);
    }
    auto second = launch(testModules());
    EXPECT_EQ(workspace->openedURLs().size(), 1u);
}

TEST_F(LifecycleTest, TheTitleBarCarriesTheProductTitleAndClosesTheWindow) {
    auto app = launch(testModules());
    EXPECT_EQ(app->mainWindow()->titleBar()->title(), QString("VelmoraMac管家"));
    EXPECT_EQ(app->mainWindow()->titleBar()->height(), 20);
    EXPECT_EQ(app->mainWindow()->width(), 940);
    QTest::mouseClick(app->mainWindow()->titleBar()->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(app->mainWindow()->isVisible());
    EXPECT_FALSE(app->isOpenMainWindow());
    // With this off, Qt keeps the process running after its last window is hidden, so the status
    // view can open it again.
    EXPECT_FALSE(QGuiApplication::quitOnLastWindowClosed());
}

TEST_F(LifecycleTest, ClosingTheWindowQuitsWhereTheDesktopHasNoStatusArea) {
    if (QSystemTrayIcon::isSystemTrayAvailable()) GTEST_SKIP() << "this desktop has a status area";
    auto app = launch(testModules());
    // The click has to happen inside the event loop, since a quit requested before exec() starts
    // has no effect. A zero timer fires as soon as the loop runs.
    QTimer::singleShot(0, app.get(), [&] {
        QTest::mouseClick(app->mainWindow()->titleBar()->closeButton(), Qt::LeftButton);
    });
    // Turns a missing quit into exit code 1 after five seconds, so the test fails and doesn't
    // hang.
    QTimer::singleShot(5000, app.get(), [] { QCoreApplication::exit(1); });  // did not quit
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(app->mainWindow()->isVisible());
}

TEST_F(LifecycleTest, ReopenAndTheStatusOpenRequestToggleTheWindow) {
    auto app = launch(testModules());
    ASSERT_TRUE(app->isOpenMainWindow());
    // Both entry points toggle the same state: reopen closes the open window, the status request
    // opens and closes it, and reopen opens it again. Reopen answers true in either direction.
    EXPECT_TRUE(app->applicationShouldHandleReopen());
    EXPECT_FALSE(app->isOpenMainWindow());
    EXPECT_FALSE(app->mainWindow()->isVisible());
    app->statusBarV()->showMainWindow();
    EXPECT_TRUE(app->isOpenMainWindow());
    EXPECT_TRUE(app->mainWindow()->isVisible());
    app->statusBarV()->showMainWindow();
    EXPECT_FALSE(app->mainWindow()->isVisible());
    EXPECT_TRUE(app->applicationShouldHandleReopen());
    EXPECT_TRUE(app->mainWindow()->isVisible());
}

TEST_F(LifecycleTest, StatusShortcutsOpenTheWindowOnTheirModuleAndNeverCloseIt) {
    struct Case {
        bool openBefore;
        // The button handler to call, held as a member pointer so that one loop serves both
        // shortcuts.
        void (StatusBarView::*press)();
        int module;
    };
    const std::vector<Case> cases = {
        {false, &StatusBarView::freeUpButtonAction, 1},
        {false, &StatusBarView::speedUpButtonAction, 0},
        {true, &StatusBarView::freeUpButtonAction, 1},
        {true, &StatusBarView::speedUpButtonAction, 0},
    };
    auto app = launch(testModules());
    for (const Case& c : cases) {
        // Selects module 5 first, which no case expects. A shortcut that did nothing would leave 5
        // selected and fail, whatever the case before it left behind.
        QTest::mouseClick(app->leftViewCtl()->cellObjs()[5]->cellCtl->view(), Qt::LeftButton);
        if (!c.openBefore) app->closeWindow();
        (app->statusBarV()->*c.press)();
        EXPECT_TRUE(app->isOpenMainWindow()) << c.module;
        EXPECT_TRUE(app->mainWindow()->isVisible()) << c.module;
        EXPECT_EQ(selectedEntry(*app), c.module);
        for (TestModule* module : modules) {
            // Exactly the wanted module may be unhidden: this compares two truths for each module,
            // so an extra visible one fails as well as a missing one.
            EXPECT_EQ(!module->getView()->isHidden(), module->getViewID() == c.module) << c.module;
        }
    }
}

// A module that offers the disk hook by returning itself; the test fills its volumes and sees
// whether loading was requested.
class TestDisk : public TestModule, public DiskVolumeSource {
  public:
    TestDisk() : TestModule(8) {}
    DiskVolumeSource* diskVolumeSource() override { return this; }
    void getallVolumes() override { loaded = true; }
    std::vector<VolumeSummary> allVolumeArr() const override { return volumes; }
    std::atomic<bool> loaded{false};
    std::vector<VolumeSummary> volumes;
};

// A module that offers the dark mode hook and counts the calls that arrive through it.
class TestQuickActions : public TestModule, public DarkModeSwitchOwner {
  public:
    TestQuickActions() : TestModule(9) {}
    DarkModeSwitchOwner* darkModeSwitchOwner() override { return this; }
    void changeDarkModeBut() override { ++darkModeUpdates; }
    int darkModeUpdates = 0;
};

TEST_F(LifecycleTest, TheStartUpVolumeOfTheDiskModuleFeedsTheStatusView) {
    TestDisk* disk = nullptr;
    auto app = launch([&](int index) -> std::unique_ptr<ViewDelegate> {
        if (index != 8) return std::make_unique<TestModule>(index);
        auto made = std::make_unique<TestDisk>();
        // Ownership goes to the application with the return; this plain pointer is good only while
        // app lives.
        disk = made.get();
        // The start-up volume is placed second, so code that took the first entry would report
        // "Data". The mount path "/" decides.
        disk->volumes = {{"Data", "12.00 GB", "/System/Volumes/Data"}, {"Macintosh HD", "100.00 GB", "/"}};
        return made;
    });
    ASSERT_NE(disk, nullptr);
    EXPECT_EQ(app->diskVC(), disk);  // found by the hook it offers, not by its index
    EXPECT_TRUE(disk->loaded);       // asked to load right after it was made
    app->statusBarV()->getSystemInfo();
    EXPECT_EQ(app->statusBarV()->systemName, QString("Macintosh HD"));
    EXPECT_EQ(app->statusBarV()->systemFreeSize, QString("100.00 GB"));

    disk->volumes = {};
    // Cleared by hand first, so that a name found afterwards could only come from the call. With
    // no volumes the call must leave it empty.
    app->statusBarV()->systemName.clear();
    app->getSystemInfo();
    EXPECT_TRUE(app->statusBarV()->systemName.isEmpty());
}

TEST_F(LifecycleTest, AnAppearanceChangeRedrawsTheStatusIconAndTellsQuickActions) {
    TestQuickActions* quick = nullptr;
    auto app = launch([&](int index) -> std::unique_ptr<ViewDelegate> {
        if (index != 9) return std::make_unique<TestModule>(index);
        auto made = std::make_unique<TestQuickActions>();
        quick = made.get();
        return made;
    });
    EXPECT_EQ(app->statusBarV()->tabBarIconImage(), QString("menuBar"));
    QEvent themeChange(QEvent::ThemeChange);
    // sendEvent delivers before it returns, so the count and the icon can be checked at once.
    QCoreApplication::sendEvent(app->mainWindow(), &themeChange);
    EXPECT_EQ(app->hightAVC(), quick);
    EXPECT_EQ(quick->darkModeUpdates, 1);
    EXPECT_EQ(app->statusBarV()->tabBarIconImage(), QString("menuBar"));
}

TEST_F(LifecycleTest, MenuLinksOpenTheirPages) {
    auto app = launch(testModules());
    // The launch itself opens a page on first start, so the links are counted from here and not
    // from zero.
    const size_t before = workspace->openedURLs().size();
    app->supportCenterAction();
    app->onlineHelp();
    app->NTFSMenuItmeAction();
    const auto opened = workspace->openedURLs();
    ASSERT_EQ(opened.size(), before + 3);
    // A missing address becomes "?", which fails the comparison and avoids reading an empty
    // optional.
    EXPECT_EQ(opened[before], EULinkUrl::GetUrl("SupportTeam").value_or("?"));
    EXPECT_EQ(opened[before + 1], EULinkUrl::GetUrl("OnlineHelp").value_or("?"));
    EXPECT_NE(opened[before + 2].find("http"), std::string::npos);
}

}  // namespace
}  // namespace mm::app::testing
