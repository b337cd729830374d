// Removing the ticked entries of a review: counting and the end message, exactly what was handed over
// removed, nothing across a mount point, one consent for root-owned bundles, a stop that leaves the
// rest alone.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/common/CommUti.h"
#include "core/removal/RemoveTree.h"
#include "core/uninstall/RelatedAppFilesScanner.h"
#include "core/uninstall/RelatedFilesRemoval.h"
#include "core/uninstall/RemovalProgress.h"
#include "core/uninstall/UninstallFixture.h"
#include "platform/fake/FakeAdminAuthority.h"
#include "support/OrdinaryUser.h"

namespace mm {
namespace {

using testing::existsAt;
using testing::UninstallFixture;

// Only the path and the size text are set, so progress can be tested without anything on disk.
AMAppItemRef sized(const std::string& path, const std::string& size) {
    auto item = std::make_shared<AMAppItem>();
    item->path = path;
    item->size = size;
    return item;
}

// Every recorded item moves the percentage, removed or not, but only removed ones add to the space
// freed.
TEST(RemovalProgressTest, PercentagesAndTheEndMessage) {
    RemovalProgress four(4);
    std::vector<int> percents;
    // The percentage is returned after each item: one of four is 25, two are 50.
    for (int i = 0; i < 4; ++i)
        percents.push_back(four.record(sized("/x" + std::to_string(i), "1.00 KB"), true));
    EXPECT_EQ(percents, (std::vector<int>{25, 50, 75, 100}));
    EXPECT_TRUE(four.finished());
    EXPECT_EQ(four.endMessage(), "VelmoraMac管家已成功删除所选应用程序和所有相关文件。释放4.00 KB磁盘空间。");

    // The removed items are the first, third and fifth: 1,000,000 + 2,500,000 + 500,000 =
    // 4,000,000 bytes, counted in decimal units. The 9 GB and 7 GB items failed and must not
    // appear in the total, though they still bring the percentage to 100.
    RemovalProgress five(5);
    const bool outcomes[] = {true, false, true, false, true};
    const char* sizes[] = {"1.00 MB", "9.00 GB", "2.50 MB", "7.00 GB", "500.00 KB"};
    for (int i = 0; i < 5; ++i) five.record(sized("/y" + std::to_string(i), sizes[i]), outcomes[i]);
    EXPECT_EQ(five.percent(), 100);
    EXPECT_EQ(five.totalSize(), 4000000u);
    EXPECT_EQ(five.failed().size(), 2u);
    EXPECT_EQ(five.endMessage(), "有2项未能删除，其余项目已删除。释放4.00 MB磁盘空间。");

    // Stopped before the last two were reported: they were not removed.
    RemovalProgress stopped(3);
    const std::vector<AMAppItemRef> sent = {sized("/a", "1.00 KB"), sized("/b", "1.00 KB"),
                                            sized("/c", "1.00 KB")};
    stopped.record(sent[0], true);
    // Whatever was sent but never recorded becomes a failure, which also completes the count.
    // Without this step a stopped removal would stay at one of three and never be finished.
    stopped.markUnreported(sent);
    EXPECT_EQ(stopped.failed(), (std::vector<AMAppItemRef>{sent[1], sent[2]}));
    EXPECT_TRUE(stopped.finished());
}

// Runs a removal on a manual main queue until its end is delivered; answers the outcomes in order.
struct RemovalRun {
    // One pair for each reported item, in the order of delivery: its path and whether it was
    // removed.
    std::vector<std::pair<std::string, bool>> outcomes;
    bool ended = false;
};

// The removal posts its reports to the main queue, and this function plays the main thread by
// draining that queue itself. The callbacks therefore run here and can write to the local run
// without a lock.
RemovalRun removeAll(RelatedFilesRemoval& removal, const std::vector<AMAppItemRef>& items) {
    auto queue = std::make_shared<dispatch::ManualQueue>();
    dispatch::installMainQueue(queue);
    dispatch::Receiver receiver;
    RemovalRun run;
    removal.executeDelete(
        items, receiver,
        [&](const AMAppItemRef& item, bool removed) { run.outcomes.emplace_back(item->path, removed); },
        [&] { run.ended = true; });
    // Only the end callback finishes the loop; the five seconds limit a single wait, after which
    // the queue is drained and the flag looked at again.
    while (!run.ended) {
        queue->waitForTask(std::chrono::seconds(5));
        queue->drain();
    }
    // The installed queue is taken away again so that later tests do not post to one that nobody
    // drains.
    dispatch::installMainQueue(nullptr);
    return run;
}

TEST(RelatedFilesRemovalTest, RemovesExactlyWhatWasHandedOver) {
    UninstallFixture fx;
    const std::string bundle = UninstallFixture::bundle(fx.root("Applications/Go.app"),
                                                        UninstallFixture::appInfo("Go", "org.golang.go"));
    testing::fileAt(fx.home("Library/Caches/go-build/obj"), 100);
    testing::fileAt(fx.home("Library/Caches/Google/Chrome/data"), 100);
    testing::fileAt(fx.home("Documents/work.txt"), 10);
    testing::linkAt(fx.home("Documents"), fx.home("Library/Caches/org.golang.go"));
    const auto group = RelatedAppFilesScanner::relatedFilesToApplicationAtPath(bundle);
    ASSERT_EQ(group.size(), 4u);  // the bundle, Google (loose), go-build, the planted link
    std::vector<AMAppItemRef> ticked;
    // Leaves out the loose matches, as an untouched review would, so Google is found by the scan
    // but never handed to the removal.
    for (const auto& item : group) {
        if (!item->isLooseMatch) ticked.push_back(item);
    }
    RelatedFilesRemoval removal;
    const RemovalRun run = removeAll(removal, ticked);
    ASSERT_EQ(run.outcomes.size(), 3u);
    for (size_t i = 0; i < ticked.size(); ++i) {
        EXPECT_EQ(run.outcomes[i], std::make_pair(ticked[i]->path, true));
        // The check uses lstat, so for the planted link it asks about the link itself and not
        // about Documents behind it.
        EXPECT_FALSE(existsAt(ticked[i]->path));
    }
    EXPECT_TRUE(existsAt(fx.home("Library/Caches/Google/Chrome/data")));
    EXPECT_TRUE(existsAt(fx.home("Documents/work.txt")));  // the link went, not what it named
}

TEST(RelatedFilesRemovalTest, DeliveriesToAGoneReceiverAreDropped) {
    UninstallFixture fx;
    const std::string file = testing::fileAt(fx.home("Library/Caches/x"), 3);
    auto queue = std::make_shared<dispatch::ManualQueue>();
    dispatch::installMainQueue(queue);
    // Counts both kinds of callback, the report for an item and the end, so a single delivery of
    // either fails the test.
    int delivered = 0;
    RelatedFilesRemoval removal;
    {
        dispatch::Receiver receiver;
        removal.executeDelete(
            {sized(file, "0.00 KB")}, receiver, [&](const AMAppItemRef&, bool) { ++delivered; },
            [&] { ++delivered; });
        // Joining here means the work is done and its reports are waiting while the receiver still
        // lives. The receiver then goes at the end of the block, before the drain, which is the
        // situation under test.
        removal.join();
    }
    queue->drain();
    EXPECT_EQ(delivered, 0);
    EXPECT_FALSE(existsAt(file));
    dispatch::installMainQueue(nullptr);
}

// Must differ from the results 0 to 4 of removeWithMountsInside and fit the eight bits of an exit
// status.
constexpr int kCannotMount = 77;

// In a child with its own mount table: a file system mounted inside one related folder (and one mounted
// over a bundle's place) keeps those two items, their contents untouched; the rest goes.
int removeWithMountsInside(const UninstallFixture& fx, const std::string& cache, const std::string& bundle,
                           const std::string& plain) {
    if (::unshare(CLONE_NEWNS) != 0) return kCannotMount;
    // A new mount namespace may still share its mounts with the old one. Making everything private
    // first keeps the two mounts below from appearing in the rest of the system.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return kCannotMount;
    if (::mount("tmpfs", (cache + "/volume").c_str(), "tmpfs", 0, nullptr) != 0) return kCannotMount;
    if (::mount("tmpfs", bundle.c_str(), "tmpfs", 0, nullptr) != 0) return kCannotMount;
    // Written after mounting, so both files lie on the mounted volumes and not in the folders
    // hidden beneath them.
    testing::fileAt(cache + "/volume/disk-image-data", 10);
    testing::fileAt(bundle + "/on-the-volume", 10);
    RelatedFilesRemoval removal;
    const RemovalRun run =
        removeAll(removal, {sized(cache, "1.00 KB"), sized(bundle, "1.00 KB"), sized(plain, "1.00 KB")});
    // An item with a mount in it or on it is reported as not removed, and the item after it is
    // still dealt with.
    const std::vector<std::pair<std::string, bool>> expected = {
        {cache, false}, {bundle, false}, {plain, true}};
    if (run.outcomes != expected) return 1;
    // The ordinary file beside the mount point must survive too: the folder is kept whole, not
    // emptied up to the mount.
    if (!existsAt(cache + "/volume/disk-image-data") || !existsAt(cache + "/before")) return 2;
    if (!existsAt(bundle + "/on-the-volume")) return 3;
    if (existsAt(plain)) return 4;
    (void)fx;
    return 0;
}

TEST(RelatedFilesRemovalTest, NothingIsRemovedAcrossAMountPoint) {
    UninstallFixture fx;
    const std::string cache = testing::folderAt(fx.home("Library/Caches/com.foo"));
    testing::fileAt(cache + "/before", 5);
    testing::folderAt(cache + "/volume");
    const std::string bundle = testing::folderAt(fx.root("Applications/Mounted.app"));
    const std::string plain = testing::fileAt(fx.home("Library/Preferences/com.foo.plist"), 5);
    // The mounts are made in a child so that the test process keeps its own mount table; they
    // vanish with the child.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // Leaving through _exit skips the destructors, so the child's copy of the fixture does not
    // delete the tree the parent still uses.
    if (child == 0) ::_exit(removeWithMountsInside(fx, cache, bundle, plain));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Has to come before the check for 0, or a machine without the right to mount would fail
    // instead of skip.
    if (WEXITSTATUS(status) == kCannotMount) GTEST_SKIP() << "no right to mount here";
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "1 outcomes, 2 mounted contents touched, 3 volume at bundle, 4 plain kept";
}

// In the child running as an ordinary user the fake's "administrator" regains root for the removal.
bool removeAsRoot(const std::string& path, std::string* error) {
    // Succeeds only while the process can still return to root, that is, when just its effective
    // user was changed. Otherwise the removal is reported as failed.
    if (::seteuid(0) != 0) return false;
    const bool removed = removeTreeNoFollow(path, error);
    (void)::seteuid(testing::kNobody);
    return removed;
}

TEST(RelatedFilesRemovalTest, RootOwnedBundlesGoAfterOneConsentAndAStopLeavesTheRest) {
    UninstallFixture fx;
    ::chmod(fx.dir.path().c_str(), 0755);
    // The local Applications folder and its bundles are root's; the user's own cache is the user's.
    const std::string first = UninstallFixture::bundle(fx.root("Applications/First.app"), {});
    const std::string second = UninstallFixture::bundle(fx.root("Applications/Second.app"), {});
    const std::string third = UninstallFixture::bundle(fx.root("Applications/Third.app"), {});
    const std::string cache = testing::fileAt(fx.home("Library/Caches/mine"), 3);
    ::chown(fx.home("Library/Caches").c_str(), testing::kNobody, testing::kNobody);
    ::chown(cache.c_str(), testing::kNobody, testing::kNobody);
    // The checks inside gather their failures as text, and the empty string compared at the end
    // means that all of them held.
    auto result = testing::runAsOrdinaryUser([&] {
        platform::ScopedFakeAdminAuthority authority(removeTreeNoFollow);
        // The plain remover would run with the ordinary user's rights and could not delete bundles
        // owned by root.
        authority->remover = removeAsRoot;
        std::string r;
        {
            RelatedFilesRemoval removal;
            // The user's own file stands between two root-owned bundles, so the single consent has
            // to last beyond the item it was asked for.
            const RemovalRun run = removeAll(
                removal, {sized(first, "1.00 KB"), sized(cache, "1.00 KB"), sized(second, "1.00 KB")});
            const std::vector<std::pair<std::string, bool>> expected = {
                {first, true}, {cache, true}, {second, true}};
            if (run.outcomes != expected) r += "outcomes; ";
            if (authority->consentRequests != 1)
                r += "consents " + std::to_string(authority->consentRequests) + "; ";
            if (existsAt(first) || existsAt(second) || existsAt(cache)) r += "kept; ";
        }
        // A stop asked for while the first item is being removed: the next one is not touched.
        RelatedFilesRemoval removal;
        // Asking for the stop from inside the remover fixes its moment: the first item is already
        // under way, whatever the timing of the threads.
        authority->remover = [&](const std::string& path, std::string* error) {
            removal.requestStop();
            return removeAsRoot(path, error);
        };
        auto queue = std::make_shared<dispatch::ManualQueue>();
        dispatch::installMainQueue(queue);
        dispatch::Receiver receiver;
        int outcomes = 0;
        // The second item is the whole Applications folder, so touching it would show at once. No
        // end callback is given, so the test waits with join and then drains once.
        removal.executeDelete({sized(third, "1.00 KB"), sized(fx.root("Applications"), "1.00 KB")}, receiver,
                              [&](const AMAppItemRef&, bool) { ++outcomes; }, {});
        removal.join();
        queue->drain();
        dispatch::installMainQueue(nullptr);
        // The item under way is completed and reported despite the stop; the one after it gets no
        // report at all.
        if (outcomes != 1 || existsAt(third)) r += "stopped item; ";
        if (!existsAt(fx.root("Applications"))) r += "item after the stop removed; ";
        return r;
    });
    if (!result) GTEST_SKIP() << "cannot run as an ordinary user here";
    EXPECT_EQ(*result, "");
}

}  // namespace
}  // namespace mm
