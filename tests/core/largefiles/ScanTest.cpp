/*
 * Scans temporary trees and checks the outcome: order within a level, folder totals, unusual
 * starting points, links, very deep or wide folders, and trees that change during the walk. Scans
 * that run to their end go through testing::scan; the pause and stop case drives an EumeRoot
 * directly, calling applyPublished before it reads the progress. Pausing goes through the shared
 * Progress object, so the tests that pause also resume before they end.
 */
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "core/common/Job.h"
#include "core/largefiles/TreeFixture.h"
#include "support/DeepChain.h"

namespace mm {
namespace {

using testing::TreeFixture;

// Names of a folder's entries in the order the file system lists them.
std::vector<std::string> listingOrder(const std::string& folder) {
    // The listing order depends on the file system, so the tie test reads it from the disk instead
    // of assuming one.
    std::vector<std::string> order;
    DIR* dir = ::opendir(folder.c_str());
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") order.push_back(name);
    }
    ::closedir(dir);
    return order;
}

// The totals are 60 for "a", 21 for "b" and 5 for "c", which gives the first level its order.
TEST(TreeScan, LevelsAreOrderedBySizeWithTheLaterReadFirstOnTies) {
    TreeFixture tree;
    tree.file("a/ten", 10);
    tree.file("a/thirty", 30);
    tree.file("a/twenty", 20);
    tree.file("b/one", 7);
    tree.file("b/two", 7);
    tree.file("b/three", 7);
    tree.file("c", 5);
    auto root = testing::scan(tree.path());
    // First level: folders by their totals, the file among them.
    EXPECT_EQ(testing::names(testing::ordered(root->top())), (std::vector<std::string>{"a", "b", "c"}));
    FileNode* a = testing::child(root->top(), "a");
    EXPECT_EQ(testing::names(testing::ordered(*a)), (std::vector<std::string>{"thirty", "twenty", "ten"}));
    auto listed = listingOrder(tree / "b");
    // The files in "b" have 7 bytes each, so size cannot order them. The expected order is the
    // listing reversed: read as x, y, z, they are shown as z, y, x.
    std::vector<std::string> laterFirst(listed.rbegin(), listed.rend());
    EXPECT_EQ(testing::names(testing::ordered(*testing::child(root->top(), "b"))), laterFirst);
}

TEST(TreeScan, FolderTotalsAreTheSumOfEverythingBelow) {
    TreeFixture tree;
    tree.file("top/x", 100);
    tree.file("top/sub/y", 20);
    tree.file("top/sub/deeper/z", 3);
    tree.folder("top/sub/empty");
    tree.file("top/sub/deeper/w", 4000);
    auto root = testing::scan(tree.path());
    FileNode* top = testing::child(root->top(), "top");
    ASSERT_NE(top, nullptr);
    // "sub" holds 20 + 3 + 4000 = 4023, and x brings "top" to 4123. The empty folder adds nothing.
    EXPECT_EQ(top->size, 4123u);
    EXPECT_EQ(testing::child(*top, "sub")->size, 4023u);
    EXPECT_EQ(testing::inconsistentFolder(root->top()), nullptr);
    EXPECT_FLOAT_EQ(root->getProgress(), 100.0f);
    // Four files were written, but only "top" lies directly in the chosen folder, and the count is
    // 1.
    EXPECT_EQ(root->allFileCount, 1);
}

TEST(TreeScan, ChosenFileEmptyFolderAndMissingPath) {
    TreeFixture tree;
    const std::string file = tree.file("single.bin", 42);
    const std::string empty = tree.folder("empty");
    // Here nodes is the expected number of first-level entries and progress the final value. A
    // missing path ends at 0, which sets it apart from an empty folder, also without nodes but at
    // 100.
    struct Case {
        std::string path;
        size_t nodes;
        float progress;
    };
    tree.file("real/inside", 7);
    ASSERT_EQ(::symlink((tree / "real").c_str(), (tree / "chosen-link").c_str()), 0);
    ASSERT_EQ(::symlink(file.c_str(), (tree / "file-link").c_str()), 0);
    // A chosen link to a folder is that folder; a link to a file is an entry like any other.
    const Case cases[] = {{file, 1, 100},
                          {empty, 0, 100},
                          {tree / "missing", 0, 0},
                          {tree / "chosen-link", 1, 100},
                          {tree / "file-link", 1, 100}};
    for (const auto& c : cases) {
        auto root = testing::scan(c.path);
        const auto level = testing::ordered(root->top());
        EXPECT_EQ(level.size(), c.nodes) << c.path;
        EXPECT_FLOAT_EQ(root->getProgress(), c.progress) << c.path;
        if (c.path == file) {
            EXPECT_EQ(level[0]->path(), file);
            EXPECT_EQ(level[0]->size, 42u);
            EXPECT_FALSE(level[0]->isDirectory());
        } else if (c.nodes == 1 && c.path == tree / "chosen-link") {
            // The node's path goes through the link's name as chosen, not through the target
            // "real".
            EXPECT_EQ(level[0]->path(), tree / "chosen-link/inside");
            EXPECT_EQ(level[0]->size, 7u);
        } else if (c.nodes == 1) {
            // The string file is the link's target, and a link's size is the length of that text,
            // not the 42 bytes behind it.
            EXPECT_EQ(level[0]->size, file.size());  // the link's own length
        }
    }
}

TEST(TreeScan, LinksAreEntriesNotFollowed) {
    TreeFixture tree;
    tree.file("big/data", 5000);
    ASSERT_EQ(::symlink((tree / "big").c_str(), (tree / "link").c_str()), 0);
    auto root = testing::scan(tree.path());
    FileNode* link = testing::child(root->top(), "link");
    ASSERT_NE(link, nullptr);
    EXPECT_FALSE(link->isDirectory());
    EXPECT_EQ(link->size, (tree / "big").size());  // a link's own length
    // The 5000 bytes count under "big" alone; following the link would count them a second time.
    EXPECT_EQ(testing::child(root->top(), "big")->size, 5000u);
}

// Builds a chain deeper than a path may be long, with a sibling folder beside every level, using
// descriptors (the full path could not be opened).
void makeChainWithSides(const std::string& at, int depth) {
    int fd = ::open(at.c_str(), O_RDONLY | O_DIRECTORY);
    for (int level = 0; level < depth; ++level) {
        ::mkdirat(fd, "side", 0755);
        const int file = ::openat(fd, "side/f", O_WRONLY | O_CREAT, 0644);
        (void)::ftruncate(file, 1);
        ::close(file);
        ::mkdirat(fd, "deeper-level", 0755);
        // Opening each level relative to its parent keeps every name short. The parent is closed
        // once the child is open, so the number of open descriptors does not grow with the depth.
        const int inner = ::openat(fd, "deeper-level", O_RDONLY | O_DIRECTORY);
        ::close(fd);
        fd = inner;
    }
    const int last = ::openat(fd, "end", O_WRONLY | O_CREAT, 0644);
    (void)::ftruncate(last, 1000);
    ::close(last);
    ::close(fd);
}

TEST(TreeScan, DeepChainsAndWideFoldersAddUp) {
    TreeFixture tree;
    const int depth = mm::testing::kPastPathLimit;  // beyond the path length, and a folder waits at every level
    tree.folder("deep");
    makeChainWithSides(tree / "deep", depth);
    // The 17 entries beyond three full chunks leave a last chunk that is only partly filled.
    const size_t wide = 3 * NodeTreeOperator::kChunkEntries + 17;  // shown in several changes
    for (size_t i = 0; i < wide; ++i) tree.file("wide/f" + std::to_string(i), i % 7);
    tree.folder("wide/sub");
    tree.file("wide/sub/g", 11);
    auto root = testing::scan(tree.path());
    // The side/f of each level adds 1 byte and the file at the bottom 1000, hence depth + 1000.
    EXPECT_EQ(testing::child(root->top(), "deep")->size, static_cast<uint64_t>(depth) + 1000);
    FileNode* wideNode = testing::child(root->top(), "wide");
    EXPECT_EQ(testing::ordered(*wideNode).size(), wide + 1);
    // Starts with the 11 bytes of wide/sub/g; the loop then repeats the sizes the files were
    // given, 0 to 6 in turn.
    uint64_t expected = 11;
    for (size_t i = 0; i < wide; ++i) expected += i % 7;
    EXPECT_EQ(wideNode->size, expected);
    EXPECT_EQ(testing::inconsistentFolder(root->top()), nullptr);
    EXPECT_FLOAT_EQ(root->getProgress(), 100.0f);
}

TEST(TreeScan, FoldersChangingDuringTheWalkGiveAConsistentTree) {
    TreeFixture tree;
    for (int d = 0; d < 40; ++d) {
        for (int f = 0; f < 200; ++f) tree.file("d" + std::to_string(d) + "/f" + std::to_string(f), f);
    }
    std::atomic<bool> done{false};
    // Adds, deletes and replaces entries while the main thread scans. The "new" names repeat after
    // 50 rounds, and round 3 deletes f26 in folder d5 (3 * 7 + 5). The folder "gone" is removed in
    // every tenth round and made again in the next.
    std::thread churn([&] {
        for (int round = 0; !done.load(); ++round) {
            for (int d = 0; d < 40; ++d) {
                const std::string folder = tree / ("d" + std::to_string(d));
                tree.file("d" + std::to_string(d) + "/new" + std::to_string(round % 50), 33);
                ::unlink((folder + "/f" + std::to_string((round * 7 + d) % 200)).c_str());
                if (round % 10 == 0)
                    removeTree(folder + "/gone");
                else
                    tree.file("d" + std::to_string(d) + "/gone/x", 5);
            }
        }
    });
    for (int run = 0; run < 5; ++run) {
        auto root = testing::scan(tree.path(), 4);
        EXPECT_FLOAT_EQ(root->getProgress(), 100.0f);
        // Exact sizes depend on timing, so none are expected. What must hold is that the scan
        // finishes and no folder disagrees with its own contents.
        EXPECT_EQ(testing::inconsistentFolder(root->top()), nullptr);
    }
    // Must be set before the join, or the thread would loop forever.
    done = true;
    churn.join();
}

TEST(TreeScan, PauseHoldsTheWalkAndStopEndsItWithTheTreeSoFar) {
    TreeFixture tree;
    for (int i = 0; i < 50; ++i) tree.file("f" + std::to_string(i), 1);
    auto& progress = Progress::shareInit();
    // isContinue flips the shared pause state and returns true when the walk is now paused. Each
    // call changes the state, even where the result is ignored.
    ASSERT_TRUE(progress.isContinue());  // paused before it starts
    EumeRoot paused(tree.path(), 2);
    paused.eumeAllRootFileNodeWithRootArr();
    // While paused the walk cannot end, so the wait runs out after 100 ms and there is nothing to
    // apply yet.
    EXPECT_FALSE(paused.waitUntilWalked(std::chrono::milliseconds(100)));
    EXPECT_FALSE(paused.applyPublished());
    EXPECT_FALSE(progress.isContinue());  // resumed
    EXPECT_TRUE(paused.waitUntilWalked(std::chrono::seconds(10)));
    paused.applyPublished();
    EXPECT_FLOAT_EQ(paused.getProgress(), 100.0f);

    ASSERT_TRUE(progress.isContinue());
    EumeRoot stopped(tree.path(), 2);
    stopped.eumeAllRootFileNodeWithRootArr();
    // Stopped while still paused: the wait below succeeds without a resume, and a progress under
    // 100 tells this scan from a finished one.
    stopped.stopScan();
    EXPECT_TRUE(stopped.waitUntilWalked(std::chrono::seconds(10)));  // a stop ends the pause wait
    stopped.applyPublished();
    EXPECT_LT(stopped.getProgress(), 100.0f);
    // The pause belongs to the shared object and outlives both scans; left on, it would hold the
    // walk of a later test.
    progress.isContinue();
}

// Quitting during a scan (paused, so it surely runs): every job is stopped and joined, the scan's walk
// among them, and the tree built so far stays.
TEST(TreeScan, QuittingDuringAScanJoinsItsWalk) {
    TreeFixture tree;
    for (int i = 0; i < 30; ++i) tree.file("d" + std::to_string(i) + "/f", 10);
    testing::ControllerFixture fixture;
    auto& progress = Progress::shareInit();
    ASSERT_TRUE(progress.isContinue());  // paused
    fixture.controller().eumeAllRootFileNodeWithRootArr(tree.path());
    EXPECT_EQ(runningJobCount(), 1u);
    dispatch::closeMainQueue();
    stopAllJobs();
    EXPECT_EQ(runningJobCount(), 0u);
    // The walk counts as ended although the progress shows it did not get through, and the
    // controller's root can still be read.
    EXPECT_TRUE(fixture.controller().eumeRoot()->isWalked());
    EXPECT_LT(fixture.controller().getProgress(), 100.0f);
    // The closed queue and the pause reach beyond this fixture, so both are undone for later
    // tests.
    dispatch::reopenMainQueue();
    progress.isContinue();
}

}  // namespace
}  // namespace mm
