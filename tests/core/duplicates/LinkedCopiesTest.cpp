// What links directly inside the searched folder lead to: one file reached by two paths is no pair of
// copies, a link to a device is no file, and a link's own length decides nothing about its content.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "core/duplicates/DuplicateFilesOpt.h"
#include "core/duplicates/Fixture.h"

namespace mm {
namespace {

// The outcome of one search in a form that compares directly with a case's expected lists.
struct Found {
    std::vector<std::vector<std::string>> fileGroups;  // each sorted, relative to the root
    std::vector<std::vector<std::string>> bundleGroups;
    std::vector<std::string> throughLink;  // copies marked as reached through a link
};

// The path must lie below the root: the cut removes the root and the slash after it, so "/t/a/b"
// under "/t" becomes "a/b". Passing the root itself would make substr throw.
std::string relative(const std::string& root, const std::string& path) {
    return path.substr(root.size() + 1);
}

// Runs the whole duplicate search with a size limit of 0 and flattens its tree, whose first level
// is the groups and whose second is the copies in each. If getDuplicateFiles returns false, the
// result is empty.
Found search(const std::string& root) {
    DuplicateFilesOpt facade;
    facade.beginSearchAtPath(root, 0);
    std::shared_ptr<SimpleTreeNode> tree;
    Found found;
    if (!facade.getDuplicateFiles(tree)) return found;
    for (const auto& group : tree->children()) {
        std::vector<std::string> copies;
        for (const auto& copy : group->children()) {
            copies.push_back(relative(root, nodeDataOf(*copy).name));
            // This has to happen before the sort below, while the last element is still the copy
            // just added.
            if (nodeDataOf(*copy).throughLink) found.throughLink.push_back(copies.back());
        }
        // Copies are sorted within their group, but groups keep the tree's order. That is enough
        // here, as no case expects more than one group of a kind.
        std::sort(copies.begin(), copies.end());
        (nodeDataOf(*group).extendName == "APP" ? found.bundleGroups : found.fileGroups).push_back(copies);
    }
    return found;
}

using Groups = std::vector<std::vector<std::string>>;

TEST(LinkedCopies, FirstLevelLinks) {
    struct Case {
        const char* name;
        // The first tree is the one searched; the second lies outside it and is reached only
        // through links. The builders capture nothing, so plain function pointers can hold them.
        void (*build)(test::TempTree& tree, test::TempTree& outside);
        Groups files;
        Groups bundles;
        std::vector<std::string> throughLink;
    } cases[] = {
        {"a link into the tree is the same file, not a copy",
         [](test::TempTree& t, test::TempTree&) {
             t.write("real/photo.jpg", "picture");
             // The picture can now be reached as real/photo.jpg and latest/photo.jpg, yet it is
             // one directory entry, so no group may form.
             t.link(t.path("real"), "latest");
         },
         {},
         {},
         {}},
        {"a hard link is a second entry and stays a copy",
         [](test::TempTree& t, test::TempTree&) {
             t.write("real/photo.jpg", "picture");
             // Both names share one inode, so the inode alone cannot decide what is the same file.
             // The two entries in real form a pair, while the paths through latest add nothing to
             // it.
             ASSERT_EQ(::link(t.path("real/photo.jpg").c_str(), t.path("real/again.jpg").c_str()), 0);
             t.link(t.path("real"), "latest");
         },
         {{"real/again.jpg", "real/photo.jpg"}},
         {},
         {}},
        {"a link to a file in the tree",
         [](test::TempTree& t, test::TempTree&) {
             t.write("real/photo.jpg", "picture");
             t.link(t.path("real/photo.jpg"), "photo-link");
         },
         {},
         {},
         {}},
        {"a copy outside the tree reached through a link is removed through it",
         [](test::TempTree& t, test::TempTree& o) {
             t.write("real/photo.jpg", "picture");
             o.write("elsewhere/photo.jpg", "picture");
             // The copy is reported under the link's path, linked/photo.jpg, not under its place
             // in the outside tree, and is marked as reached through a link.
             t.link(o.path("elsewhere"), "linked");
         },
         {{"linked/photo.jpg", "real/photo.jpg"}},
         {},
         {"linked/photo.jpg"}},
        {"a linked bundle is the same bundle",
         [](test::TempTree& t, test::TempTree&) {
             t.write("Apps/Tool.app/Contents/exe", "binary");
             // Bundles follow the same rule as files: one bundle seen under two paths is not a
             // pair.
             t.link(t.path("Apps/Tool.app"), "Tool.app");
         },
         {},
         {},
         {}},
        {"a link to a folder holding the bundle",
         [](test::TempTree& t, test::TempTree&) {
             t.write("Apps/Tool.app/Contents/exe", "binary");
             t.write("Apps/Other.app/Contents/exe", "binary");
             // Four paths lead to two bundles with equal content. The group must hold two members,
             // named by their real paths and not through Applications.
             t.link(t.path("Apps"), "Applications");
         },
         {},
         {{"Apps/Other.app", "Apps/Tool.app"}},
         {}},
        {"links to devices are no files",
         [](test::TempTree& t, test::TempTree&) {
             t.link("/dev/zero", "zero");
             t.link("/dev/null", "null");
             // Nine zero bytes match the length of the link texts "/dev/zero" and "/dev/null", and
             // also what the first device would yield if read. A search that trusted the link's
             // length would pair them.
             t.write("same-length", std::string(9, '\0'));
         },
         {},
         {},
         {}},
        {"link targets differing after their first kilobyte are not copies",
         [](test::TempTree& t, test::TempTree& o) {
             // Both links' own texts are as long; their targets are longer than a head.
             o.write("a", std::string(1024, 'h') + std::string(2000, 'a'));
             // Both targets are 3024 bytes long and share their first 1024, so neither size nor
             // head tells them apart; only the full content does.
             o.write("b", std::string(1024, 'h') + std::string(2000, 'b'));
             t.link(o.path("a"), "link-a");
             t.link(o.path("b"), "link-b");
         },
         {},
         {},
         {}},
        {"link targets alike in full are copies",
         [](test::TempTree& t, test::TempTree& o) {
             o.write("a", std::string(3000, 'x'));
             o.write("b", std::string(3000, 'x'));
             // Neither copy has a path in the tree except through its link, so both are marked.
             t.link(o.path("a"), "link-a");
             t.link(o.path("b"), "link-b");
         },
         {{"link-a", "link-b"}},
         {},
         {"link-a", "link-b"}},
    };
    for (const Case& c : cases) {
        // New trees for each case keep one layout's files from turning up as copies in the next.
        test::TempTree tree;
        test::TempTree outside;
        c.build(tree, outside);
        Found found = search(tree.root);
        // These paths were gathered in the order of the tree, so they are sorted to match the
        // expected list.
        std::sort(found.throughLink.begin(), found.throughLink.end());
        EXPECT_EQ(found.fileGroups, c.files) << c.name;
        EXPECT_EQ(found.bundleGroups, c.bundles) << c.name;
        EXPECT_EQ(found.throughLink, c.throughLink) << c.name;
    }
}

}  // namespace
}  // namespace mm
