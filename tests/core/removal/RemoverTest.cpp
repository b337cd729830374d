// The shared remover and the deletion executor: ordinary removal first, the administrator's consent
// only when that fails, asked once per run (shared remover) or once per executor.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <vector>

#include "core/removal/AsMDeleteExecutor.h"
#include "core/removal/EuAuthorization.h"
#include "core/removal/FastCleanFileNode.h"
#include "core/removal/FileHelpers.h"
#include "core/removal/MountNamespace.h"
#include "core/removal/RemoveTree.h"
#include "platform/fake/FakeAdminAuthority.h"

namespace mm {
namespace {

using testing::exists;
using testing::kNobody;
using testing::TempFolder;
using testing::writeFile;

// In the child running as an ordinary user the fake's "administrator" regains root for the removal.
bool removeAsRoot(const std::string& path, std::string* error) {
    // Works because the child keeps root as its saved user id; otherwise nothing is removed and
    // the answer is false. The effective id goes back to nobody afterwards, so later ordinary
    // removals still run without root's rights.
    if (::seteuid(0) != 0) return false;
    const bool removed = removeTreeNoFollow(path, error);
    (void)::seteuid(kNobody);
    return removed;
}

// A folder of nobody's holding what the tests remove: `count` root-owned folders with a file each.
void makeRootFolders(const TempFolder& dir, int count) {
    ::chown(dir.path().c_str(), kNobody, kNobody);
    // Written by root before the child drops its rights. Nobody owns the outer folder but not
    // rootN, so it cannot unlink the file inside, and the ordinary removal fails for lack of
    // permission.
    for (int i = 0; i < count; ++i) writeFile(dir / ("root" + std::to_string(i) + "/file"), 3);
}

// Gives "" for a check that holds and otherwise the text with a separator, so a body can join all
// its checks and still answer "" when every one passed.
std::string check(bool ok, const std::string& what) {
    return ok ? "" : what + "; ";
}

// Sends a file through FastCleanFileNode and a folder through the shared remover. Unlinking the
// file needs write permission on its folder, not on the file, so mode 0444 is no obstacle. The
// 0555 folder has to be made writable first, which its owner may do without an administrator.
TEST(EuAuthorizationTest, ReadOnlyItemsOfTheUserNeedNoConsent) {
    TempFolder dir;
    ::chown(dir.path().c_str(), kNobody, kNobody);
    writeFile(dir / "ro-file", 4);
    writeFile(dir / "ro-folder/inner", 4);
    for (const char* p : {"ro-file", "ro-folder", "ro-folder/inner"})
        ::chown((dir / p).c_str(), kNobody, kNobody);
    ::chmod((dir / "ro-file").c_str(), 0444);
    ::chmod((dir / "ro-folder").c_str(), 0555);
    auto result = testing::runAsOrdinaryUser([&] {
        platform::ScopedFakeAdminAuthority authority(removeTreeNoFollow);
        std::string r;
        r += check(FastCleanFileNode::shareInstall().removeFile(dir / "ro-file"), "read-only file kept");
        r += check(EuAuthorization::shareEuAuthorization().synFastRemovePath(dir / "ro-folder"),
                   "read-only folder kept");
        r += check(!exists(dir / "ro-file") && !exists(dir / "ro-folder"), "items still there");
        // Items that are gone are not enough: the administrator could have removed them too, and
        // the count rules that out.
        r += check(authority->consentRequests == 0, "consent asked");
        return r;
    });
    if (!result) GTEST_SKIP() << "cannot run as an ordinary user here";
    EXPECT_EQ(*result, "");
}

// Follows the consent count through one run: two refused attempts on root0 give 1 and 2, the first
// approved removal gives 3, and the remaining folders leave it at 3. A refusal is not remembered,
// an approval is.
TEST(EuAuthorizationTest, AsksOncePerRunAndAgainAfterARefusal) {
    TempFolder dir;
    makeRootFolders(dir, 4);
    auto result = testing::runAsOrdinaryUser([&] {
        platform::ScopedFakeAdminAuthority authority(removeTreeNoFollow);
        // Replaces the remover given above, which would run with nobody's rights and fail on
        // root's folders even after consent.
        authority->remover = removeAsRoot;
        // The shared remover keeps its consent for the life of the process. It is gained in the
        // child and ends with it, so other tests start without it.
        auto& remover = EuAuthorization::shareEuAuthorization();
        std::string r;
        authority->refuse = true;
        r += check(!remover.synFastRemovePath(dir / "root0"), "refused item reported removed");
        r += check(exists(dir / "root0/file"), "refused item removed");
        r += check(authority->consentRequests == 1, "refusal not asked once");
        r += check(!remover.synFastRemovePath(dir / "root0"), "second refused item reported removed");
        r += check(authority->consentRequests == 2, "next failing item did not ask again");
        authority->refuse = false;
        // Starts again at root0, which both refusals left in place, so all four folders are still
        // there to be removed.
        for (int i = 0; i < 4; ++i) {
            r += check(remover.synFastRemovePath(dir / ("root" + std::to_string(i))), "root folder kept");
        }
        r += check(authority->consentRequests == 3, "consent asked more than once after approval");
        r += check(remover.isValidAuth(), "consent not kept");
        // Already gone: removed, without the administrator.
        r += check(remover.synFastRemovePath(dir / "root1"), "missing item not counted as removed");
        // The four paths are root0 to root3. A second entry for root1 would mean that an item
        // already gone was still passed on.
        r += check(authority->removedPaths().size() == 4, "missing item handed to the administrator");
        return r;
    });
    if (!result) GTEST_SKIP() << "cannot run as an ordinary user here";
    EXPECT_EQ(*result, "");
}

TEST(EuAuthorizationTest, ARefusedRemovalIsAFailureNotASuccess) {
    // The privileged side runs but the system refuses (an immutable or busy item): the item must not
    // count as removed just because nothing was printed.
    TempFolder dir;
    // One root-owned folder is enough: consent is given here, and the removal behind it is what
    // fails.
    makeRootFolders(dir, 1);
    auto result = testing::runAsOrdinaryUser([&] {
        // No other remover is set, so the consented removal has the same rights as the ordinary
        // one that has just failed.
        platform::ScopedFakeAdminAuthority authority(
            removeTreeNoFollow);  // removes as nobody: the system refuses
        return check(!EuAuthorization::shareEuAuthorization().synFastRemovePath(dir / "root0"),
                     "refused removal reported as done");
    });
    if (!result) GTEST_SKIP() << "cannot run as an ordinary user here";
    EXPECT_EQ(*result, "");
    // Looked up by the parent once the child has ended, as root, so nobody's permissions cannot
    // hide the file.
    EXPECT_TRUE(exists(dir / "root0/file"));
}

// The smallest item the executor accepts: it carries a path and nothing else.
struct PathItem final : AsMDeleteItem {
    explicit PathItem(std::string p) : p_(std::move(p)) {}
    std::string path() const override { return p_; }
    std::string p_;
};

// Writes down each verdict as "ok" or "fail" followed by the path, so one comparison of the list
// checks the outcome, the order and the number of callbacks together.
struct Recorder final : AsMDeleteExecutorDelegate {
    void deleteRelatedFile(const AsMDeleteItemRef& item) override { add("ok " + item->path()); }
    void deleteRelatedFileFail(const AsMDeleteItemRef& item) override { add("fail " + item->path()); }
    void add(std::string line) {
        std::lock_guard guard(lock);
        lines.push_back(std::move(line));
    }
    // Callbacks may arrive from the executor's job while the test's own thread goes on. The tests
    // read lines without the lock, which is sound only after waitUntilDone has returned.
    std::mutex lock;
    std::vector<std::string> lines;
};

// The list mixes the possible cases: root0 and root1 need the administrator, mine goes by ordinary
// removal, and gone does not exist yet still counts as removed. Two items need consent, but the
// executor asks once.
TEST(AsMDeleteExecutorTest, ReportsEachItemInOrderAndAsksOncePerExecutor) {
    TempFolder dir;
    // The third folder, root2, is kept back for the second executor.
    makeRootFolders(dir, 3);
    writeFile(dir / "mine", 1);
    ::chown((dir / "mine").c_str(), kNobody, kNobody);
    auto result = testing::runAsOrdinaryUser([&] {
        platform::ScopedFakeAdminAuthority authority(removeTreeNoFollow);
        authority->remover = removeAsRoot;
        std::string r;
        std::vector<AsMDeleteItemRef> items;
        for (const char* name : {"root0", "mine", "root1", "gone"})
            items.push_back(std::make_shared<PathItem>(dir / name));
        // Declared outside the inner block because it serves both executors and must outlive them.
        Recorder recorder;
        {
            AsMDeleteExecutor executor;
            executor.setDelegate(&recorder);
            executor.executeDelete(items);
            executor.waitUntilDone();
        }
        std::vector<std::string> expected;
        // The slash binds tighter than the plus, so this joins "ok " to the full path of the item.
        for (const char* name : {"root0", "mine", "root1", "gone"}) expected.push_back("ok " + dir / name);
        r += check(recorder.lines == expected, "callbacks not one per item in order");
        r += check(authority->consentRequests == 1, "first executor did not ask exactly once");
        // A second executor holds its own consent.
        AsMDeleteExecutor second;
        second.setDelegate(&recorder);
        second.executeDelete({std::make_shared<PathItem>(dir / "root2")});
        second.waitUntilDone();
        // The approval given to the first executor does not carry over: the count goes from 1 to 2
        // for a single further item.
        r += check(authority->consentRequests == 2, "second executor did not ask for its own consent");
        r += check(!exists(dir / "root2"), "second executor's item kept");
        return r;
    });
    if (!result) GTEST_SKIP() << "cannot run as an ordinary user here";
    EXPECT_EQ(*result, "");
}

// A refusal settles one item and not the list. The executor goes on to root1 and asks again, so
// two items give two requests and two failures in order.
TEST(AsMDeleteExecutorTest, RefusedConsentFailsThatItemAndTheNextAsksAgain) {
    TempFolder dir;
    makeRootFolders(dir, 2);
    auto result = testing::runAsOrdinaryUser([&] {
        platform::ScopedFakeAdminAuthority authority(removeTreeNoFollow);
        authority->remover = removeAsRoot;
        authority->refuse = true;
        // Declared before the executor, so it is destroyed after it and can still take a callback
        // until then.
        Recorder recorder;
        AsMDeleteExecutor executor;
        executor.setDelegate(&recorder);
        executor.executeDelete(
            {std::make_shared<PathItem>(dir / "root0"), std::make_shared<PathItem>(dir / "root1")});
        executor.waitUntilDone();
        std::string r;
        r += check(
            recorder.lines == std::vector<std::string>{"fail " + dir / "root0", "fail " + dir / "root1"},
            "refused items not reported as failures");
        r += check(authority->consentRequests == 2, "each failing item did not ask");
        r += check(exists(dir / "root0/file") && exists(dir / "root1/file"), "refused item removed");
        return r;
    });
    if (!result) GTEST_SKIP() << "cannot run as an ordinary user here";
    EXPECT_EQ(*result, "");
}

// A stop asked for while a list is being removed leaves the items not started alone and unreported; the
// list's end still reaches its receiver on the main queue.
TEST(AsMDeleteExecutorTest, AStopLeavesTheRestAndTheEndIsDelivered) {
    // Runs in the test process itself with files it has just created, so no other user and no
    // administrator is needed.
    TempFolder dir;
    for (const char* name : {"first", "second", "third"}) writeFile(dir / name, 1);
    // A manual queue runs nothing until it is drained, so the test decides when the end callback
    // happens.
    auto queue = std::make_shared<dispatch::ManualQueue>();
    dispatch::installMainQueue(queue);
    platform::ScopedFakeAdminAuthority authority(removeTreeNoFollow);
    AsMDeleteExecutor executor;
    struct StopAfterFirst final : AsMDeleteExecutorDelegate {
        void deleteRelatedFile(const AsMDeleteItemRef& item) override {
            lines.push_back("ok " + item->path());
            // Asking from inside the callback makes the outcome certain: the first item is
            // finished and the second has not been started. A stop requested from the test's
            // thread could come after any number of items.
            executor->requestStop();
        }
        AsMDeleteExecutor* executor = nullptr;
        std::vector<std::string> lines;  // only the executor's job writes, until it has been joined
    } delegate;
    // Has to be set before executeDelete, since the callback uses the pointer without checking it.
    delegate.executor = &executor;
    executor.setDelegate(&delegate);
    dispatch::Receiver receiver;
    bool ended = false;
    std::vector<AsMDeleteItemRef> items;
    for (const char* name : {"first", "second", "third"})
        items.push_back(std::make_shared<PathItem>(dir / name));
    executor.executeDelete(items, receiver, [&] { ended = true; });
    // The join comes before the drain. Once the job has ended, its end callback is waiting on the
    // queue; an earlier drain could find the queue still empty.
    executor.waitUntilDone();
    queue->drain();
    // One line for three items: those skipped by the stop are reported neither as removed nor as
    // failed.
    EXPECT_EQ(delegate.lines, std::vector<std::string>{"ok " + dir / "first"});
    EXPECT_TRUE(ended);
    EXPECT_TRUE(exists(dir / "second") && exists(dir / "third"));
    EXPECT_EQ(authority->consentRequests, 0);
    dispatch::installMainQueue(nullptr);
}

// Consent could not help here, because the privileged removal refuses a foreign mount too. Both
// removers must tell this failure from missing rights and report it without asking. The body runs
// as root, which a mount needs.
TEST(RemoverTest, AnItemHoldingAMountFailsWithoutAskingForConsent) {
    TempFolder dir;
    auto result = testing::runWithOwnMounts([&]() -> std::string {
        writeFile(dir / "outside/precious", 3);
        // One item for each remover, both holding a bind mount of the same outside folder, so a
        // single file shows whether either of them emptied it.
        for (const char* item : {"shared", "executor"}) {
            std::filesystem::create_directories(dir / (std::string(item) + "/disk-image"));
            if (!testing::bindMount(dir / "outside", dir / (std::string(item) + "/disk-image")))
                return testing::kMountRefused;
        }
        platform::ScopedFakeAdminAuthority authority(removeTreeNoFollow);
        std::string r;
        r += check(!EuAuthorization::shareEuAuthorization().synFastRemovePath(dir / "shared"),
                   "shared remover reported the item removed");
        Recorder recorder;
        AsMDeleteExecutor executor;
        executor.setDelegate(&recorder);
        executor.executeDelete({std::make_shared<PathItem>(dir / "executor")});
        executor.waitUntilDone();
        r += check(recorder.lines == std::vector<std::string>{"fail " + dir / "executor"},
                   "executor did not report the failure");
        // Checked after both removers have run, so one count covers the shared remover and the
        // executor.
        r += check(authority->consentRequests == 0, "consent asked for what no remover takes");
        r += check(exists(dir / "outside/precious"), "the mounted folder lost its files");
        return r;
    });
    if (!result) GTEST_SKIP() << "mounting needs root with CAP_SYS_ADMIN";
    EXPECT_EQ(*result, "");
}

}  // namespace
}  // namespace mm
