/*
 * Marks and unmarks nodes of a small scanned tree and checks the state that results on each level.
 * Node states are 0 for unmarked, 1 for marked and 2 for partly marked, and the overall state
 * handed to the delegate uses the same values. Node pointers are looked up only after the scan has
 * run to its end on the manual main queue. The controller is shared by the whole process, so the
 * inherited ControllerFixture clears its tree after each test.
 */
#include <gtest/gtest.h>

#include "core/largefiles/TreeFixture.h"
#include "platform/fake/FakeEnvironment.h"

namespace mm {
namespace {

using testing::ControllerFixture;
using testing::TreeFixture;

class Selection : public ::testing::Test, public ControllerFixture {
  protected:
    void SetUp() override {
        tree.file("docs/a", 30);
        tree.file("docs/b", 20);
        tree.file("docs/sub/c", 10);
        tree.file("music/d", 40);
        tree.file("music/e", 50);
        tree.file("loose", 5);
        // A fatal failure here keeps the test body from running, which would otherwise use null
        // node pointers.
        ASSERT_TRUE(scanToEnd(tree.path()));
        top = &controller().eumeRoot()->top();
        docs = testing::child(*top, "docs");
        music = testing::child(*top, "music");
        sub = testing::child(*docs, "sub");
    }
    FileNode* node(FileNode* folder, const std::string& name) { return testing::child(*folder, name); }
    // Marks `n` the way a click does: the node, then its ancestors.
    void click(FileNode* n, bool selected) {
        controller().changeSelectWithNode(n, selected);
        controller().changeFatherNodeSelectStateWithFileNode(n, selected);
    }

    TreeFixture tree;
    FileNode* top = nullptr;
    FileNode* docs = nullptr;
    FileNode* music = nullptr;
    FileNode* sub = nullptr;
};

TEST_F(Selection, AFolderHoldingAFolderStaysPartlySelected) {
    docs->setExpand(true);
    click(node(docs, "a"), true);
    click(node(docs, "b"), true);
    EXPECT_EQ(docs->state, 2);
    click(sub, true);  // every child marked, but one of them is a folder
    EXPECT_EQ(docs->state, 2);
    click(node(music, "d"), true);
    click(node(music, "e"), true);
    EXPECT_EQ(music->state, 1);  // only files: fully marked through its children
    // Of the three top entries docs is 2, music is 1 and loose is 0: partly marked overall, and
    // the count takes only music.
    EXPECT_EQ(overall, 2);
    EXPECT_EQ(overallCount, 1);
    click(node(music, "d"), false);
    EXPECT_EQ(music->state, 2);
    click(node(music, "e"), false);
    EXPECT_EQ(music->state, 0);
}

TEST_F(Selection, MarkingPassesDownOnlyBelowExpandedFolders) {
    click(docs, true);  // collapsed: its children follow, the grandchildren do not
    EXPECT_EQ(node(docs, "a")->state, 1);
    EXPECT_EQ(sub->state, 1);
    EXPECT_EQ(node(sub, "c")->state, 0);
    docs->setExpand(true);
    // The earlier mark stopped at sub, so docs is unmarked and marked again now that it is open.
    // Opening docs is enough for c to follow; sub itself was not expanded.
    click(docs, false);
    click(docs, true);
    EXPECT_EQ(node(sub, "c")->state, 1);
    EXPECT_EQ(overall, 2);
}

TEST_F(Selection, SelectAllAndTheOverallState) {
    controller().selectAllFileNode(true);
    EXPECT_EQ(overall, 1);
    EXPECT_EQ(overallCount, 3);
    for (FileNode* n : controller().aRootArr()) EXPECT_EQ(n->state, 1);
    controller().selectAllFileNode(false);
    EXPECT_EQ(overall, 0);
    EXPECT_EQ(overallCount, 0);
    EXPECT_GT(reloads, 0);
}

TEST(SystemFiles, CanNeverBeMarked) {
    TreeFixture tree;
    tree.file("usr/bin/tool", 100);
    tree.file("notes.txt", 3);
    platform::ScopedFakeEnvironment env;
    env->root = tree.path();  // "/usr" of the list now means the fixture's usr
    // Declared last and so destroyed first: the controller's tree is cleared while the fake root
    // and the folder still exist.
    ControllerFixture fixture;
    ASSERT_TRUE(fixture.scanToEnd(tree.path()));
    FileNode& top = fixture.controller().eumeRoot()->top();
    FileNode* usr = testing::child(top, "usr");
    EXPECT_TRUE(usr->isSystemFile());
    EXPECT_FALSE(testing::child(*usr, "bin")->isSystemFile());
    EXPECT_FALSE(testing::child(top, "notes.txt")->isSystemFile());
    fixture.controller().selectAllFileNode(true);
    // usr is passed over and does not hold the overall state at 2; the direct call below is
    // refused as well.
    EXPECT_EQ(usr->state, 0);
    EXPECT_EQ(fixture.overall, 1);  // everything that can be marked is
    fixture.controller().changeSelectWithNode(usr, true);
    EXPECT_EQ(usr->state, 0);
}

}  // namespace
}  // namespace mm
