/*
 * Checks how running applications are matched to browsers, by a fixed rule for a scan and by exact
 * name against a catalogue for cleaning, and how the processes found are ended and waited for. The
 * first two tests use made-up application lists; the last forks a child and drives ProcessEnder
 * against it.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "core/browser/RunningBrowsers.h"

namespace mm {
namespace {

using platform::RunningApplication;

BrowerObjRef browserNamed(const std::string& name, int isSelect) {
    auto b = std::make_shared<BrowerObj>();
    b->name = name;
    b->isSelect = isSelect;
    return b;
}

TEST(RunningBrowsers, ScanCheckNamesEveryRunningBrowserJoinedByAComma) {
    const std::vector<RunningApplication> apps = {
        {"Google Chrome", 11, "", ""}, {"Terminal", 12, "", ""},           {"Firefox", 13, "", ""},
        {"Firefox ESR", 14, "", ""},   {"Safari Web Content", 15, "", ""}, {"opera", 16, "", ""},
    };
    // Three of the six match: 11, 13 and 15. Safari Web Content counts here, while Firefox ESR and
    // lower-case opera do not.
    const auto running = runningBrowsersForScan(apps);
    EXPECT_EQ(running.names, "Google Chrome,Firefox,Safari Web Content");
    EXPECT_EQ(running.allOpenId, (std::vector<pid_t>{11, 13, 15}));
    EXPECT_EQ(running.message(), "请关闭Google Chrome,Firefox,Safari Web Content浏览器，重新开始！");
    EXPECT_TRUE(runningBrowsersForScan({{"Terminal", 12, "", ""}}).empty());
}

TEST(RunningBrowsers, CleanCheckNeedsAnExactNameOfATickedBrowser) {
    const std::vector<BrowerObjRef> catalogue = {browserNamed("Safari", 1), browserNamed("Google Chrome", 0),
                                                 browserNamed("Opera", 2)};
    const std::vector<RunningApplication> apps = {
        {"Safari Web Content", 21, "", ""}, {"Google Chrome", 22, "", ""}, {"Opera", 23, "", ""},
        {"Safari", 24, "", ""}};
    // The result follows the order of the applications, not of the catalogue, so Opera (23)
    // precedes Safari (24). An isSelect of 2 counts as ticked just as 1 does; 0 leaves Google
    // Chrome out.
    const auto running = runningBrowsersForClean(apps, catalogue);
    EXPECT_EQ(running.names, "Opera,Safari");
    EXPECT_EQ(running.allOpenId, (std::vector<pid_t>{23, 24}));
}

TEST(RunningBrowsers, EndedProcessesAreWaitedFor) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::pause();
        ::_exit(0);
    }
    // Collects the child as soon as it ends, as the system does for a browser that is not ours.
    std::thread reaper([child] {
        // Until it is collected, an ended child stays a zombie that still holds its pid.
        int status = 0;
        ::waitpid(child, &status, 0);
    });
    ProcessEnder ender;
    EXPECT_FALSE(ender.waitUntilGone({child}, std::chrono::milliseconds(0), {}));
    ender.doAction({child, 0, -1});  // 0 and -1 would name process groups: never handed to kill
    EXPECT_TRUE(ender.waitUntilGone({child}, std::chrono::seconds(30), {}));
    reaper.join();

    std::stop_source stop;
    stop.request_stop();
    // This process stays alive, so only the stop already requested can end the wait early.
    EXPECT_FALSE(ender.waitUntilGone({::getpid()}, std::chrono::seconds(30), stop.get_token()));
}

}  // namespace
}  // namespace mm
