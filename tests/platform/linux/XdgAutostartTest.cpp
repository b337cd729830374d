/*
 * Drives the host's LoginItems against autostart folders in a temporary tree: items are inserted,
 * listed with snapshot(), removed by the entries it gave, and watched with observe(). The fixture
 * redirects home, root and PATH, so the real user's folders are not involved. An entry without a
 * URL is one that is listed but has no program to start.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <condition_variable>
#include <fstream>
#include <mutex>

#include "platform/LoginItems.h"
#include "platform/fake/FakeEnvironment.h"
#include "platform/linux/HostPlatform.h"
#include "support/TempFolder.h"

namespace mm::platform {
namespace {

// The user's folder under a fixture home, the system-wide one under a fixture root.
struct XdgAutostartTest : ::testing::Test {
    // `list` already exists when this body runs, so the tests rely on it reading the environment
    // at each use, not when it is made.
    XdgAutostartTest() {
        env->homeFolder = tmp / "home";
        env->root = tmp / "root";
        env->variables["PATH"] = tmp / "bin";
        tmp.folder("home/.config/autostart");
        tmp.folder("root/etc/xdg/autostart");
    }
    std::vector<std::string> resolved() {
        std::vector<std::string> urls;
        const auto entries = list->snapshot().value();
        // "-" marks an entry without a URL, so it still takes its place in the list.
        for (const auto& entry : entries) urls.push_back(entry.url.value_or("-"));
        return urls;
    }
    testing::TempFolder tmp;
    ScopedFakeEnvironment env;
    std::shared_ptr<LoginItems> list = hostLoginItems();
};

TEST_F(XdgAutostartTest, InsertedItemsAreListedLastInTheOrderTheyCame) {
    tmp.write("Apps/My App.app/Contents/Info.plist", "");
    const std::string folder = tmp.folder("Work 100%");
    const std::string program = tmp.write("bin/sync-tool", "#!/bin/sh\n");
    ::chmod(program.c_str(), 0755);
    ASSERT_TRUE(list->insertLast(tmp / "Apps/My App.app"));
    ASSERT_TRUE(list->insertLast(folder));
    ASSERT_TRUE(list->insertLast(program));
    // Refused paths leave no entry behind. A desktop entry holds one key per line, so a line break
    // in a path would split it.
    EXPECT_FALSE(list->insertLast("relative/path"));
    EXPECT_FALSE(list->insertLast(tmp / "line\nbreak"));
    // URLs are percent-encoded, the percent sign included: "Work 100%" becomes "Work%20100%25".
    EXPECT_EQ(resolved(), (std::vector<std::string>{"file://" + tmp / "Apps/My%20App.app",
                                                    "file://" + tmp / "Work%20100%25", "file://" + program}));
}

TEST_F(XdgAutostartTest, OthersResolveToTheirProgramUnlessHiddenOrMissing) {
    ::chmod(tmp.write("bin/backup", "").c_str(), 0755);  // a program on the search path
    tmp.write("home/.config/autostart/backup.desktop", "[Desktop Entry]\nExec=backup --quiet %U\n");
    tmp.write("home/.config/autostart/gone.desktop", "[Desktop Entry]\nExec=/nowhere/tool\n");
    tmp.write("home/.config/autostart/off.desktop", "[Desktop Entry]\nExec=backup\nHidden=true\n");
    tmp.write("home/.config/autostart/notes.txt", "not an entry");
    const auto entries = list->snapshot().value();
    // Only notes.txt is left out, as it is no .desktop file; the missing and the hidden program
    // are still listed, without a URL.
    ASSERT_EQ(entries.size(), 3u);
    for (const auto& entry : entries) {
        if (entry.id == "backup.desktop")
            EXPECT_EQ(entry.url, "file://" + tmp / "bin/backup");
        else
            EXPECT_FALSE(entry.url) << entry.id;
    }
}

TEST_F(XdgAutostartTest, RemovingDeletesTheUsersEntryAndHidesASystemOne) {
    tmp.write("bin/agent", "");
    tmp.write("root/etc/xdg/autostart/agent.desktop", "[Desktop Entry]\nExec=agent\n");
    ASSERT_TRUE(list->insertLast(tmp / "bin/agent"));
    auto entries = list->snapshot().value();
    // The inserted item gets an id of its own and does not replace agent.desktop, though both name
    // the same program.
    ASSERT_EQ(entries.size(), 2u);
    for (const auto& entry : entries) EXPECT_TRUE(list->remove(entry)) << entry.id;
    entries = list->snapshot().value();
    ASSERT_EQ(entries.size(), 1u);  // the user's override of the system entry
    EXPECT_EQ(entries[0].id, "agent.desktop");
    EXPECT_FALSE(entries[0].url);
    std::ifstream system(tmp / "root/etc/xdg/autostart/agent.desktop");
    EXPECT_TRUE(system.good());  // the system's file is left alone
    // An id is a file name within the autostart folder and must not lead out of it.
    EXPECT_FALSE(list->remove({"../../escape.desktop", std::nullopt}));
}

TEST_F(XdgAutostartTest, AChangeOfTheFolderIsAnnounced) {
    std::mutex lock;
    std::condition_variable changed;
    int changes = 0;
    // `watch` is declared after what the callback uses, so it is destroyed before them.
    auto watch = list->observe([&] {
        std::lock_guard guard(lock);
        ++changes;
        changed.notify_all();
    });
    // Done before the lock is taken, so a callback arriving meanwhile is not blocked.
    ASSERT_TRUE(list->insertLast(tmp.folder("x")));
    std::unique_lock guard(lock);
    // The count also catches a change announced before the wait began; ten seconds is only the
    // upper bound.
    EXPECT_TRUE(changed.wait_for(guard, std::chrono::seconds(10), [&] { return changes > 0; }));
}

}  // namespace
}  // namespace mm::platform
