/*
 * Exercises the panel of nine quick action switches against a simulated system, whose command
 * outputs, command effects, appearance and Bluetooth state the tests set. A test prepares that
 * world first and then calls open(), because building the screen starts the readers that fill the
 * switches. Readers and clicks finish through the manual main queue, so settle() has to run before
 * a final state is checked. Checks made before it see the provisional picture a click shows.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <cstdlib>

#include "app/quickactions/HightActionViewController.h"
#include "app/toolkit/SwitchButton.h"
#include "core/common/Dispatch.h"
#include "core/quickactions/Texts.h"
#include "platform/Resources.h"
#include "support/QuickActionsFixture.h"

namespace mm::app {
namespace {

namespace qt = mm::quickactionstexts;
using testing::QuickActionsWorld;

struct QuickActionsScreenTest : ::testing::Test {
    QuickActionsScreenTest() {
        dispatch::installMainQueue(queue);
        // The pictures come from the built resources; the tools and product file from the world's.
        QDir().mkpath(QString::fromStdString(world.resources / "images"));
        const QString built = QString::fromUtf8(MM_BIN_DIR "/resources/images");
        for (const QString& name : QDir(built).entryList(QDir::Files))
            QFile::copy(built + "/" + name, QString::fromStdString(world.resources / "images/") + name);
    }
    // The screen is destroyed before the queue is taken away, so that its jobs end while a main
    // queue is still installed.
    ~QuickActionsScreenTest() override {
        screen.reset();
        dispatch::installMainQueue(nullptr);
    }
    // Kept apart from the constructor so that a test can set up the world before the switches are
    // first read.
    void open() {
        screen = std::make_unique<HightActionViewController>();
        screen->getView()->resize(800, 520);
        settle();
    }
    // Runs the main queue until no switch has a reader or click under way.
    bool settle() {
        // Switches are numbered from 1 to 9, and one that is still running is enough to keep the
        // wait going.
        auto busy = [&] {
            for (int i = 1; i <= 9; ++i)
                if (screen->isRunning(i)) return true;
            return false;
        };
        // At most 500 waits of 20 ms, about ten seconds. A job that hangs therefore gives false,
        // which the tests assert on, and not an endless loop.
        for (int i = 0; i < 500 && busy(); ++i) {
            queue->waitForTask(std::chrono::milliseconds(20));
            queue->drain();
        }
        return !busy();
    }
    bool on(int index) const { return screen->switchButton(index)->isOn(); }

    // Declared before the screen and so destroyed after it; the screen's jobs may still use the
    // world while they end.
    QuickActionsWorld world;
    std::shared_ptr<dispatch::ManualQueue> queue = std::make_shared<dispatch::ManualQueue>();
    std::unique_ptr<HightActionViewController> screen;
};

TEST_F(QuickActionsScreenTest, LoadsEverySwitchWithItsPictureAndIcon) {
    world.outputs[qt::kReadCreateDesktop] = "FALSE\n";  // desktop icons hidden
    world.appearance->interfaceStyle = "Dark";
    world.bluetooth->setState(true);
    ProductInfo::writeKey(ProductInfo::kOpenNight, plist::Value(true), false);
    open();
    ASSERT_TRUE(settle());
    // Entry 0 belongs to switch 1, hence the i - 1 below. The names in icons follow the same
    // order, and their on or off form must match the flag here.
    const bool expected[] = {true, true, false, false, false, false, true, true, true};
    const char* icons[] = {"ic_desk_off", "ic_dark",     "ic_hide",     "ic_screensaver", "ic_awake",
                           "ic_notice",   "ic_Nighton",  "ic_dock_off", "ic_bluetooth"};
    for (int i = 1; i <= 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(on(i), expected[i - 1]);
        EXPECT_EQ(screen->iconName(i), QString(icons[i - 1]));
        EXPECT_TRUE(screen->switchButton(i)->isEnabled());
    }
    EXPECT_TRUE(screen->isCanClick());
    EXPECT_EQ(screen->getViewID(), 9);

    // The picture is saved only when the variable is set; the result of the test doesn't depend on
    // it.
    if (const char* folder = std::getenv("MM_SCREENSHOT_DIR"))
        screen->getView()->grab().save(QString::fromUtf8(folder) + "/quick-actions.png");
}

TEST_F(QuickActionsScreenTest, AClickTurnsThePictureAtOnceThenShowsWhatTheSystemSays) {
    world.outputs[qt::kReadDockHide] = "0\n";  // the Dock is shown
    open();
    ASSERT_FALSE(on(8));
    // Hiding the Dock fails (no effect): the switch turns, is disabled meanwhile, and turns back.
    screen->switchButton(8)->click();
    EXPECT_TRUE(on(8));
    EXPECT_EQ(screen->iconName(8), QString("ic_dock_off"));
    EXPECT_FALSE(screen->switchButton(8)->isEnabled());
    screen->switchButton(8)->click();  // ignored while the first runs
    ASSERT_TRUE(settle());
    // The command changed nothing, so the reading that follows still gives "0" and overrides the
    // picture shown by the click.
    EXPECT_FALSE(on(8));
    EXPECT_TRUE(screen->switchButton(8)->isEnabled());

    // From now on the command has an effect: it rewrites the output of the next reading to "1", so
    // the switch stays on.
    world.effects[qt::kDockHide] = [](QuickActionsWorld& w) { w.outputs[qt::kReadDockHide] = "1\n"; };
    screen->switchButton(8)->click();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(on(8));
    int dockHides = 0;
    // The last argument holds the command text, and each match adds 1. Three clicks were made, but
    // the second came while the first was running, which leaves 2.
    for (const auto& argv : world.commands()) dockHides += argv.back() == qt::kDockHide;
    EXPECT_EQ(dockHides, 2);  // the click ignored while one ran started nothing

    screen->switchButton(4)->click();  // the screen saver stays off-looking
    // Unlike switch 8, this one must not turn even for the moment between the click and the end of
    // its job.
    EXPECT_FALSE(on(4));
    ASSERT_TRUE(settle());
    EXPECT_FALSE(on(4));
}

TEST_F(QuickActionsScreenTest, AppearanceAndBluetoothChangesRefreshTheirSwitches) {
    open();
    ASSERT_FALSE(on(2));
    world.appearance->interfaceStyle = "Dark";
    // The new style is in place before the screen is told, since the call makes it read the style
    // again in a job.
    screen->changeDarkModeBut();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(on(2));

    ASSERT_FALSE(on(9));
    world.bluetooth->setState(false);
    world.bluetooth->setPowered(true);  // powered on elsewhere: the notification comes on the main queue
    // A drain is enough here: the new state arrives with the notification itself, with no reader
    // to wait for.
    queue->drain();
    EXPECT_TRUE(on(9));
}

TEST_F(QuickActionsScreenTest, NightShiftBefore1014IsDisabledAndStartsNothing) {
    world.env->version = platform::OsVersion{10, 13, 0};
    // The stored setting says on, so an off switch below shows that the system version outweighs
    // it.
    ProductInfo::writeKey(ProductInfo::kOpenNight, plist::Value(true), false);
    open();
    EXPECT_FALSE(on(7));
    EXPECT_EQ(screen->iconName(7), QString("ic_Night"));
    EXPECT_FALSE(screen->switchButton(7)->isEnabled());
    // Called directly because a disabled button ignores clicks; the action has to refuse by
    // itself.
    screen->switchAction(7);
    ASSERT_TRUE(settle());
    // The other switches run commands of their own while loading, so the list isn't empty and each
    // entry is checked for the helper.
    for (const auto& argv : world.commands()) EXPECT_NE(argv.front(), world.tool("nightshift-helper"));
}

TEST_F(QuickActionsScreenTest, APanelClosedWhileACommandRunsIsNotReached) {
    open();
    world.effects[qt::kDockShow] = [](QuickActionsWorld&) {};
    screen->switchButton(8)->click();
    screen.reset();  // joins the switch's job; its end is dropped with the panel
    // Runs whatever the job had posted. A callback that still reached the destroyed panel would
    // crash here, so getting past this line is the check.
    queue->drain();
    SUCCEED();
}

}  // namespace
}  // namespace mm::app
