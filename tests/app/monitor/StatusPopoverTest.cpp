/*
 * Follows the status bar popover through opening, refreshing and closing, on a clock that moves
 * only when a test advances it. mouseDown() opens or closes it, and after() moves the clock and
 * then lets the sampler's pass finish. The view shows the last finished pass and then asks for the
 * next, so its figures lag one refresh behind the counters. Closing must also stop the refresh
 * timer, whichever way it comes about.
 */
#include <QLabel>
#include <QPushButton>
#include <chrono>

#include "PopoverFixture.h"
#include "app/monitor/StatusAttachedWindow.h"
#include "app/monitor/StatusView.h"
#include "app/shell/StatusBarView.h"

namespace mm::app {
namespace {

using namespace std::chrono_literals;

// Records what the popover asks of the application. Volume lookups are counted apart because
// opening causes one, so the last entry in calls is a button's request.
struct Delegate : StatusBarViewDelegate {
    void getSystemInfo() override { ++volumeLookups; }
    void freeUpButtonAction() override { calls.push_back("free-up"); }
    void speedUpButtonAction() override { calls.push_back("speed-up"); }
    void showMainWindow() override { calls.push_back("main"); }
    int volumeLookups = 0;
    std::vector<std::string> calls;
};

struct StatusPopoverTest : testing::PopoverFixture {
    StatusPopoverTest() { bar.delegate = &delegate; }
    // Runs before the base fixture's destructor, which settles the queue and then uninstalls it,
    // so the popover is gone by then.
    ~StatusPopoverTest() override { bar.cleanWindow(); }
    bool open() const { return !bar.popoverClosed(); }

    Delegate delegate;
    GetSystemInfo sampler;
    // Declared last, so it is destroyed before the delegate and sampler it holds pointers to.
    StatusBarView bar{nullptr, nullptr, &sampler};
};

TEST_F(StatusPopoverTest, TwoClicksOpenAndCloseItAndStopTheRefresh) {
    bar.systemName = "Macintosh HD";
    bar.systemFreeSize = "100.00 GB";
    bar.mouseDown();
    ASSERT_TRUE(open());
    EXPECT_EQ(delegate.volumeLookups, 1);
    EXPECT_TRUE(bar.attachedWindow()->isVisible());
    EXPECT_TRUE(bar.statusView()->timerRunning());
    EXPECT_EQ(bar.statusView()->SystemNameLabel()->text(), "Macintosh HD");
    EXPECT_EQ(bar.statusView()->tempVLabel()->text(), QString::fromUtf8("可用：100.00 GB"));
    EXPECT_EQ(bar.statusView()->qiutBut()->text(), QString::fromUtf8("退出"));
    EXPECT_EQ(bar.statusView()->openMainBut()->text(), QString::fromUtf8("打开VelmoraMac管家"));
    // Lets the pass asked for at opening end, so the job count below can only be raised by a pass
    // started after the closing.
    settle();
    bar.mouseDown();
    EXPECT_FALSE(open());
    EXPECT_FALSE(bar.attachedWindow()->isVisible());
    EXPECT_FALSE(bar.statusView()->timerRunning());
    // Two seconds is long enough for the next refresh to have come due had the timer still been
    // running.
    after(2s);
    EXPECT_FALSE(bar.statusView()->timerRunning());
    EXPECT_EQ(runningJobCount(), 0u);  // no pass was asked for once closed
}

TEST_F(StatusPopoverTest, TheFiguresShownAreThoseOfThePreviousPassSoTheFirstOpeningHasNoLoad) {
    bar.mouseDown();
    StatusView* view = bar.statusView();
    EXPECT_TRUE(view->CPUVLabel()->text().isEmpty());
    EXPECT_TRUE(view->memoryVLabel()->text().isEmpty());  // the pass asked for at opening has not ended
    settle();
    // Counters start at zero, so the next pass sees a rise of 100 ticks per processor, of which 30
    // + 10 count as load: the 40.0% expected at the end.
    host->ticks = std::vector<platform::ProcessorTicks>(2, {30, 10, 60, 0});
    after(2s);  // shows the first pass (no load yet) and asks for the second
    EXPECT_TRUE(view->CPUVLabel()->text().isEmpty());
    // The fixture has 40 free pages out of 100, which leaves 60 in use.
    EXPECT_EQ(view->memoryVLabel()->text(), QString::fromUtf8("压力: 60.0%"));
    EXPECT_EQ(view->batteryBLabel()->text(), "100%");  // the fixture root has no battery
    EXPECT_EQ(view->batttyVLabel()->text(), "Mac Mini");
    // The second pass ended during the previous step, but its load is shown only at this refresh.
    after(2s);
    EXPECT_EQ(view->CPUVLabel()->text(), QString::fromUtf8("负载: 40.0%"));
}

TEST_F(StatusPopoverTest, WithoutAStartUpVolumeTheNameAndFreeSpaceAreEmpty) {
    bar.mouseDown();
    EXPECT_TRUE(bar.statusView()->SystemNameLabel()->text().isEmpty());
    EXPECT_EQ(bar.statusView()->tempVLabel()->text(), QString::fromUtf8("可用："));
}

TEST_F(StatusPopoverTest, ThePointerMovingFromTheItemIntoThePopoverKeepsItOpenLeavingBothClosesItASecondLater) {
    bar.mouseDown();
    settle();
    bar.mouseExited();
    // Half a second is inside the one-second grace, so entering the window next still cancels the
    // closing.
    after(500ms);
    bar.mouseInWindow(true);
    after(1500ms);
    EXPECT_TRUE(open());
    bar.mouseInWindow(false);
    // 900 ms after leaving it is still open, and at 1100 ms it is closed, which brackets the delay
    // of one second.
    after(900ms);
    EXPECT_TRUE(open());
    after(200ms);
    EXPECT_FALSE(open());
    EXPECT_FALSE(bar.statusView()->timerRunning());
}

TEST_F(StatusPopoverTest, ThePointerStayingOnTheItemKeepsItOpenAndLeavingTheItemAloneClosesIt) {
    bar.mouseDown();
    after(3s);
    EXPECT_TRUE(open());  // the window's own "not inside" at creation closes nothing while on the item
    bar.mouseExited();
    after(1s);
    EXPECT_FALSE(open());
}

TEST_F(StatusPopoverTest, AClickElsewhereClosesItAndTheClickOnTheItemThatCausedItDoesNotReopen) {
    bar.mouseDown();
    settle();
    bar.windowResignedActive();
    EXPECT_FALSE(open());
    bar.mouseDown();  // the same click, reported after the window lost its activation
    EXPECT_FALSE(open());
    // The suppression of the repeated click has run out by now, so the next click opens the
    // popover again.
    after(1s);
    bar.mouseDown();
    EXPECT_TRUE(open());
}

TEST_F(StatusPopoverTest, ShortcutButtonsCloseThePopoverAndAskTheApplication) {
    struct Case {
        // A pointer to a member function lets one loop press all three buttons.
        void (StatusView::*press)();
        const char* call;
    };
    const Case cases[] = {{&StatusView::senderfreeUpButtonAction, "free-up"},
                          {&StatusView::speedUpButtonAction, "speed-up"},
                          {&StatusView::openMainWindowAction, "main"}};
    for (const Case& c : cases) {
        // Each press closed the popover, so this click opens it again. No waiting is needed here,
        // unlike after a loss of activation.
        bar.mouseDown();
        settle();
        (bar.statusView()->*c.press)();
        EXPECT_FALSE(open()) << c.call;
        EXPECT_FALSE(bar.statusView()->timerRunning()) << c.call;
        EXPECT_EQ(delegate.calls.back(), c.call);
    }
}

}  // namespace
}  // namespace mm::app
