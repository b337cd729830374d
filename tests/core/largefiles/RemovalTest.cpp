/*
 * Exercises the removal of marked nodes: what leaves the disk, what leaves the tree, which
 * progress points are reported and how failures are counted. Most cases scan a temporary tree to
 * its end, mark nodes through the controller and call removeMarked, then check the disk and the
 * controller's lists. Two cases alter the disk between scan and removal, one stops a removal under
 * way, and one removes while the scan is paused.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/largefiles/TreeFixture.h"

namespace mm {
namespace {

using testing::ControllerFixture;
using testing::TreeFixture;

// lstat looks at the entry itself, so a link counts as present even when its target is gone.
bool onDisk(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

class Removal : public ::testing::Test, public ControllerFixture {
  protected:
    TreeFixture tree;
};

TEST_F(Removal, AFullyMarkedFolderGoesInOneStep) {
    tree.file("keep", 1);
    tree.file("folder/a", 10);
    tree.file("folder/inner/b", 20);
    ASSERT_TRUE(scanToEnd(tree.path()));
    FileNode* folder = testing::child(controller().eumeRoot()->top(), "folder");
    folder->setExpand(true);
    controller().changeSelectWithNode(folder, true);
    // The folder is marked as a whole, so its node alone decides: clearing a mark two levels down
    // must neither save "b" nor split the work into single files.
    testing::child(*testing::child(*folder, "inner"), "b")->state = 0;  // whatever lies below
    removeMarked();
    EXPECT_EQ(points, (std::vector<int>{30, 100}));
    EXPECT_EQ(reportedPaths.front(), tree / "folder");
    EXPECT_FALSE(onDisk(tree / "folder"));
    EXPECT_TRUE(onDisk(tree / "keep"));
    EXPECT_EQ(testing::names(controller().aRootArr()), (std::vector<std::string>{"keep"}));
    EXPECT_EQ(failed, 0);
}

TEST_F(Removal, ProgressOfSeveralItemsAndOfNothing) {
    for (const char* name : {"a", "b", "c", "d", "e"}) tree.file(name, 1);
    ASSERT_TRUE(scanToEnd(tree.path()));
    int marked = 0;
    for (FileNode* n : controller().aRootArr()) {
        if (n->name() != "e" && ++marked) controller().changeSelectWithNode(n, true);
    }
    removeMarked();
    // Four of the five files are marked, so each is worth a quarter, and 100 closes the run.
    EXPECT_EQ(points, (std::vector<int>{0, 25, 50, 75, 100}));
    EXPECT_EQ(overall, 0);
    controller().refreshOrder();
    EXPECT_EQ(testing::names(controller().aRootArr()), (std::vector<std::string>{"e"}));
    removeMarked();
    // With nothing left marked the end is still reported, so a caller waiting for 100 gets it.
    EXPECT_EQ(points, (std::vector<int>{100}));
}

TEST_F(Removal, AStopDeselectsEverythingAndReportsTheEnd) {
    for (const char* name : {"a", "b", "c"}) tree.file(name, 1);
    ASSERT_TRUE(scanToEnd(tree.path()));
    controller().selectAllFileNode(true);
    points.clear();
    controller().deleteFilesWithDic();
    // The first report waits for the main thread; stop while it does.
    ASSERT_TRUE(queue().waitForTask(std::chrono::seconds(10)));
    controller().stopRemove();
    ASSERT_TRUE(runUntil([&] { return !points.empty() && points.back() >= 100; }));
    // The report already waiting (0) still arrives, then the end follows with no point in between
    // for the three files.
    EXPECT_EQ(points, (std::vector<int>{0, 100}));
    EXPECT_EQ(overall, 0);
    for (FileNode* n : controller().aRootArr()) EXPECT_EQ(n->state, 0);
}

TEST_F(Removal, AFailedRemovalKeepsItsNodeUnmarkedAndIsCounted) {
    tree.file("box/stuck", 10);
    tree.file("box/fine", 20);
    tree.file("other", 1);
    ASSERT_TRUE(scanToEnd(tree.path()));
    FileNode* box = testing::child(controller().eumeRoot()->top(), "box");
    box->setExpand(true);
    FileNode* stuck = testing::child(*box, "stuck");
    // Each mark is also passed up to the father. "box" has only one of its two files marked, so it
    // does not become a removal target itself.
    for (FileNode* n : {stuck, testing::child(controller().eumeRoot()->top(), "other")}) {
        controller().changeSelectWithNode(n, true);
        controller().changeFatherNodeSelectStateWithFileNode(n, true);
    }
    // "box" is replaced on disk by a file, so "box/stuck" can no longer be removed.
    ASSERT_EQ(::rename((tree / "box").c_str(), (tree / "moved").c_str()), 0);
    // An empty file now holds the name, so the path "box/stuck" leads through something that is
    // not a folder.
    tree.file("box", 0);
    removeMarked();
    EXPECT_EQ(box->state, 0);
    EXPECT_EQ(failed, 1);
    controller().refreshOrder();
    // The tree keeps what the scan saw, 20 bytes before 10: a failed node is not dropped, it only
    // loses its mark.
    EXPECT_EQ(testing::names(controller().childrenOf(box)), (std::vector<std::string>{"fine", "stuck"}));
    EXPECT_EQ(stuck->state, 0);
    EXPECT_EQ(testing::child(controller().eumeRoot()->top(), "other"), nullptr);
}

TEST_F(Removal, AFolderSwappedForALinkAfterTheScanIsNotFollowed) {
    tree.file("box/victim", 10);
    tree.file("box/kept", 1);  // so that only the file is marked, not its folder
    mm::testing::TempFolder elsewhere;
    // Same name and size as the marked file, so a removal that went through the link would find
    // this one and delete it.
    elsewhere.file("victim", 10);
    ASSERT_TRUE(scanToEnd(tree.path()));
    FileNode* box = testing::child(controller().eumeRoot()->top(), "box");
    box->setExpand(true);
    FileNode* victim = testing::child(*box, "victim");
    controller().changeSelectWithNode(victim, true);
    controller().changeFatherNodeSelectStateWithFileNode(victim, true);
    ASSERT_EQ(::rename((tree / "box").c_str(), (tree / "was-box").c_str()), 0);
    ASSERT_EQ(::symlink(elsewhere.path().c_str(), (tree / "box").c_str()), 0);
    removeMarked();
    EXPECT_TRUE(onDisk(elsewhere / "victim"));
    EXPECT_TRUE(onDisk(tree / "was-box/victim"));
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(victim->state, 0);
}

TEST_F(Removal, RemovingWhilePausedLetsTheScanStillFinish) {
    for (int d = 0; d < 20; ++d) {
        for (int f = 0; f < 100; ++f) tree.file("d" + std::to_string(d) + "/f" + std::to_string(f), 1);
    }
    auto& progress = Progress::shareInit();
    controller().eumeAllRootFileNodeWithRootArr(tree.path());
    // Waits only until the first level shows a node that can be marked; the walk need not be over.
    ASSERT_TRUE(runUntil([&] {
        controller().refreshOrder();
        return !controller().aRootArr().empty();
    }));
    ASSERT_TRUE(progress.isContinue());  // paused, wherever the walk is
    FileNode* first = controller().aRootArr().front();
    controller().changeSelectWithNode(first, true);
    removeMarked();
    EXPECT_FALSE(onDisk(first->path()));
    // Resumes the walk, which would otherwise stay held and never bring the progress to 100.
    progress.isContinue();
    ASSERT_TRUE(runUntil([&] { return controller().getProgress() >= 100; }));
    controller().refreshOrder();
    // Twenty folders less the removed one: the rest of the walk must not bring it back.
    EXPECT_EQ(controller().aRootArr().size(), 19u);
    EXPECT_EQ(testing::inconsistentFolder(controller().eumeRoot()->top()), nullptr);
}

}  // namespace
}  // namespace mm
