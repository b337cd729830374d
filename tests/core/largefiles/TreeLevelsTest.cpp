#include <gtest/gtest.h>

#include <random>

#include "core/largefiles/NodeArena.h"
#include "core/largefiles/NodeTreeOperator.h"
#include "core/largefiles/TreeFixture.h"
#include "core/largefiles/TreeLevels.h"

namespace mm {
namespace {

// A read level changed the way a scan changes it (grown, new and detached children, each told
// before it happens) must end in exactly the order a full sort gives, whichever way it is brought
// up to date.
TEST(TreeLevels, ChangedChildrenMoveToTheirPlaces) {
    struct Case {
        const char* what;
        int grown;
        int added;
        int detached;
    };
    const Case cases[] = {
        {"one child grows", 1, 0, 0},
        {"a few of each", 3, 4, 2},
        {"just within the one-by-one limit", static_cast<int>(TreeLevels::kFewChanges), 0, 0},
        {"many: sorted and merged in", 300, 200, 50},
        {"only new children", 0, 500, 0},
    };
    for (const auto& c : cases) {
        NodeArena arena;
        std::mt19937 random(7);
        FileNode* top = arena.make(nullptr, 0, true, "/scan", true);
        FileNode* folder = arena.make(top, 0, true, "big");
        uint32_t readIndex = 0;
        std::vector<FileNode*> nodes;
        auto addChild = [&] {
            FileNode* node = arena.make(folder, readIndex++, false, "f");
            node->size = random() % 50;  // many ties, so the read order matters too
            folder->adoptChain(node, node);
            nodes.push_back(node);
            return node;
        };
        for (int i = 0; i < 2000; ++i) addChild();
        TreeLevels levels;
        ASSERT_EQ(levels.children(folder).size(), 2000u);

        for (int round = 0; round < 3; ++round) {
            for (int i = 0; i < c.grown; ++i) {
                FileNode* node = nodes[random() % nodes.size()];
                levels.touched(node);
                node->size += random() % 80;
            }
            for (int i = 0; i < c.added; ++i) {
                FileNode* node = addChild();
                levels.added(folder, node, node);
            }
            for (int i = 0; i < c.detached; ++i) {
                FileNode* node = nodes[random() % nodes.size()];
                levels.touched(node);
                node->setDetached();
            }
            EXPECT_TRUE(levels.refresh()) << c.what;
            EXPECT_EQ(levels.children(folder), NodeTreeOperator::orderedChildren(*folder))
                << c.what << ", round " << round;
        }
        EXPECT_FALSE(levels.refresh()) << c.what << ": nothing changed since";
    }
}

TEST(TreeLevels, OnlyLevelsAReaderLookedAtAreKept) {
    NodeArena arena;
    FileNode* top = arena.make(nullptr, 0, true, "/scan", true);
    FileNode* read = arena.make(top, 0, true, "read");
    FileNode* unread = arena.make(top, 1, true, "unread");
    for (FileNode* folder : {read, unread}) {
        for (uint32_t i = 0; i < 3; ++i) {
            FileNode* node = arena.make(folder, i, false, "f");
            node->size = i;
            folder->adoptChain(node, node);
        }
    }
    TreeLevels levels;
    levels.children(read);
    levels.touched(unread->firstChild());
    unread->firstChild()->size = 99;
    EXPECT_FALSE(levels.refresh());
    EXPECT_EQ(levels.children(unread).front()->size, 99u);  // ordered when first read
    levels.clear();
    EXPECT_FALSE(read->isLevelRead());
    levels.touched(read->firstChild());
    EXPECT_FALSE(read->firstChild()->isTouched());
}

// Levels read while the walk still grows them (as the screen does when a folder is opened) are in
// the tree's order once the scan is over.
TEST(TreeLevels, LevelsReadDuringAScanEndInOrder) {
    testing::TreeFixture tree;
    for (int d = 0; d < 6; ++d) {
        for (int s = 0; s < 40; ++s) {
            for (int f = 0; f < 12; ++f) {
                tree.file("d" + std::to_string(d) + "/s" + std::to_string(s) + "/f" + std::to_string(f),
                          static_cast<size_t>((d * 7 + s * 13 + f * 29) % 97));
            }
        }
    }
    testing::ControllerFixture fixture;
    Controller& controller = fixture.controller();
    controller.eumeAllRootFileNodeWithRootArr(tree.path());
    ASSERT_TRUE(fixture.runUntil([&] {
        // Read every level there is so far, then let the changes in.
        std::vector<FileNode*> stack(controller.aRootArr().begin(), controller.aRootArr().end());
        while (!stack.empty()) {
            FileNode* node = stack.back();
            stack.pop_back();
            if (!node->isDirectory()) continue;
            for (FileNode* c : controller.childrenOf(node)) stack.push_back(c);
        }
        controller.refreshOrder();
        return controller.getProgress() >= 100;
    }));
    controller.refreshOrder();
    std::vector<FileNode*> stack{&controller.eumeRoot()->top()};
    while (!stack.empty()) {
        FileNode* folder = stack.back();
        stack.pop_back();
        const auto& level = folder->isTop() ? controller.aRootArr() : controller.childrenOf(folder);
        EXPECT_EQ(level, NodeTreeOperator::orderedChildren(*folder)) << folder->path();
        for (FileNode* c : level) {
            if (c->isDirectory()) stack.push_back(c);
        }
    }
}

}  // namespace
}  // namespace mm
