// `open` and the host's idle inhibit against a screen saver service of the test's own on a private bus.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <set>
#include <sstream>

#include "platform/Inhibit.h"
#include "platform/fake/FakeWorkspace.h"
#include "platform/linux/HostPlatform.h"
#include "support/PrivateBus.h"
#include "tools/open/Open.h"

namespace mm::open {
namespace {

// The bus handlers reach this through userdata while the test reads it, so the counter is atomic
// and the set is guarded by lock.
struct ScreenSaver {
    std::atomic<int> activations{0};
    std::mutex lock;
    std::set<uint32_t> inhibits;
    // Raised before use, so the first cookie handed out is 101.
    uint32_t last = 100;
};

int setActive(sd_bus_message* m, void* userdata, sd_bus_error*) {
    // sd-bus stores a "b" value in an int; a one-byte bool here would be written past its end.
    int on = 0;
    if (sd_bus_message_read(m, "b", &on) < 0) return -EINVAL;
    // A request to switch off is answered too but leaves the count alone.
    if (on) ++static_cast<ScreenSaver*>(userdata)->activations;
    return sd_bus_reply_method_return(m, "b", on);
}

int inhibit(sd_bus_message* m, void* userdata, sd_bus_error*) {
    const char* application = nullptr;
    const char* reason = nullptr;
    // Both strings belong to the message, so they must not be freed or kept after the handler
    // returns.
    if (sd_bus_message_read(m, "ss", &application, &reason) < 0) return -EINVAL;
    auto* saver = static_cast<ScreenSaver*>(userdata);
    // Held through the reply, so the cookie sent is the one just inserted.
    std::lock_guard guard(saver->lock);
    saver->inhibits.insert(++saver->last);
    return sd_bus_reply_method_return(m, "u", saver->last);
}

int unInhibit(sd_bus_message* m, void* userdata, sd_bus_error*) {
    uint32_t cookie = 0;
    if (sd_bus_message_read(m, "u", &cookie) < 0) return -EINVAL;
    auto* saver = static_cast<ScreenSaver*>(userdata);
    std::lock_guard guard(saver->lock);
    // Erasing an unknown cookie does nothing and still gets a normal reply, so a failed second
    // release cannot come from an error of this service.
    saver->inhibits.erase(cookie);
    return sd_bus_reply_method_return(m, "");
}

// The signatures must agree with what the handlers read and reply: Inhibit takes two strings and
// returns its cookie as an unsigned 32-bit number.
const sd_bus_vtable kScreenSaverVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("SetActive", "b", "b", setActive, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Inhibit", "ss", "u", inhibit, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("UnInhibit", "u", "", unInhibit, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END};

// Points PATH at an empty folder for the length of a test. The folder is built before the
// constructor body runs and removed after the destructor body, so PATH is put back while the
// folder still exists.
struct ScreenSaverTest : ::testing::Test {
    ScreenSaverTest() {
        const char* path = std::getenv("PATH");
        savedPath = path ? path : "";
        ::setenv("PATH", emptyFolder.path().c_str(), 1);  // no xdg-screensaver to fall back on
    }
    ~ScreenSaverTest() override { ::setenv("PATH", savedPath.c_str(), 1); }
    // Replaces lastError on each call, even with empty text, so a test must check it before
    // opening something else.
    int open(std::vector<std::string> args) {
        std::ostringstream err;
        const int status = runOpen(args, err);
        lastError = err.str();
        return status;
    }
    testing::TempFolder emptyFolder;
    std::string savedPath;
    std::string lastError;
};

TEST_F(ScreenSaverTest, TheScreenSaverEngineStartsTheSessionsScreenSaver) {
    testing::PrivateBus bus;
    if (!bus.ok()) GTEST_SKIP() << bus.reason();
    EXPECT_EQ(open({"-a", "ScreenSaverEngine.app"}), 1);  // nothing on the bus answers yet
    EXPECT_EQ(lastError, "open: the desktop's screen saver could not be started\n");

    // Declared before the service, which holds a pointer to it, so that it is destroyed after the
    // service.
    ScreenSaver saver;
    testing::BusService service("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                                "org.freedesktop.ScreenSaver", kScreenSaverVtable, &saver);
    ASSERT_TRUE(service.ready());
    EXPECT_EQ(open({"-a", "ScreenSaverEngine.app"}), 0);
    EXPECT_EQ(saver.activations, 1);
    EXPECT_EQ(open({"-a", "Safari.app"}), 1);
    EXPECT_EQ(lastError, "Unable to find application named 'Safari.app'\n");
    // Still one: the unknown application was refused without touching the screen saver.
    EXPECT_EQ(saver.activations, 1);
}

TEST_F(ScreenSaverTest, OtherUsesGoToTheDesktopsOpener) {
    platform::ScopedFakeWorkspace workspace;
    EXPECT_EQ(open({"/tmp/a file.txt", "https://example.com/x"}), 0);
    // One call with mixed arguments is split: the path, space included, goes to the files and the
    // web address to the URLs.
    EXPECT_EQ(workspace->openedFiles(), (std::vector<std::string>{"/tmp/a file.txt"}));
    EXPECT_EQ(workspace->openedURLs(), (std::vector<std::string>{"https://example.com/x"}));
    EXPECT_EQ(open({}), 1);
}

TEST_F(ScreenSaverTest, TheIdleInhibitIsHeldUntilItsCookieIsReleased) {
    testing::PrivateBus bus;
    if (!bus.ok()) GTEST_SKIP() << bus.reason();
    {
        // Neither the screen saver nor logind on the bus: no inhibit.
        auto inhibitor = platform::hostIdleInhibitor();
        EXPECT_FALSE(inhibitor->inhibit("mac-manager", "PreventUserIdleDisplaySleep"));
    }
    ScreenSaver saver;
    testing::BusService service("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                                "org.freedesktop.ScreenSaver", kScreenSaverVtable, &saver);
    ASSERT_TRUE(service.ready());
    auto inhibitor = platform::hostIdleInhibitor();
    const auto cookie = inhibitor->inhibit("mac-manager", "PreventUserIdleDisplaySleep");
    ASSERT_TRUE(cookie);
    {
        // The lock is dropped at the end of this block because release leads to unInhibit, which
        // takes the same lock; holding it across that call would block the reply.
        std::lock_guard guard(saver.lock);
        EXPECT_EQ(saver.inhibits.size(), 1u);
    }
    EXPECT_TRUE(inhibitor->release(*cookie));
    // A cookie is good for one release; giving it back again must report failure.
    EXPECT_FALSE(inhibitor->release(*cookie));
    std::lock_guard guard(saver.lock);
    EXPECT_TRUE(saver.inhibits.empty());
}

}  // namespace
}  // namespace mm::open
