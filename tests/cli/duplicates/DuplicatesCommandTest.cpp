// The duplicates command against a small tree: the JSON shape and the tree order it promises.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "cli/common/RunCli.h"
#include "support/TempFolder.h"

namespace mm {
namespace {

// One copy within a group; name holds its full path.
struct Leaf {
    std::string name;
    uint64_t fileSize = 0;
};
// A set of equal entries as the JSON gives it; fileSize is the sum over the children, not the size
// of one copy.
struct Group {
    std::string name;
    std::string extendName;
    uint64_t fileSize = 0;
    std::vector<Leaf> children;
};

// Reads the groups back from the command's one-line JSON (the fixture's names need no escapes).
std::vector<Group> groupsOf(const std::string& json) {
    std::vector<Group> groups;
    // The pattern needs extendName right after name, so the enclosing root object is passed over.
    // The child list ends at the first closing bracket, so fixture paths must not contain one.
    static const std::regex group(
        R"re(\{"name":"([^"]*)","extendName":"([^"]*)","fileSize":(\d+),"children":\[([^\]]*)\]\})re");
    static const std::regex leaf(R"re(\{"name":"([^"]*)","fileSize":(\d+)\})re");
    // A default-constructed iterator marks the end of any search, so the inner loop can share it.
    for (std::sregex_iterator g(json.begin(), json.end(), group), end; g != end; ++g) {
        Group out{(*g)[1], (*g)[2], std::stoull((*g)[3]), {}};
        // The leaf iterators point into this string, so it needs a name that lives through the
        // inner loop.
        const std::string children = (*g)[4];
        for (std::sregex_iterator l(children.begin(), children.end(), leaf); l != end; ++l)
            out.children.push_back({(*l)[1], std::stoull((*l)[2])});
        groups.push_back(out);
    }
    return groups;
}

// Without a slash, rfind gives npos and adding 1 wraps to 0, so the whole string comes back.
std::string lastComponent(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

// The two bundles hold the same bytes under different inner names, bin and exe, and still form a
// group. The file with differing text has no partner and must not appear, which leaves two groups.
TEST(DuplicatesCommand, JsonListsBundleGroupsFirstInTreeOrder) {
    testing::TempFolder tree;
    tree.write("one.txt", "same");
    tree.write("a/two.txt", "same");
    tree.write("b/three.txt", "same");
    tree.write(".cache/four.txt", "same");
    tree.write("other.txt", "differs");
    tree.write("First.app/Contents/bin", "bundle");
    tree.write("Second.app/Contents/exe", "bundle");

    struct Case {
        std::vector<std::string> flags;
        size_t copies;  // members of the file group
    };
    // Leaving out hidden entries drops the copy under .cache, so the file group shrinks from 4
    // members to 3.
    for (const Case& c : {Case{{}, 4}, Case{{"--no-hidden"}, 3}}) {
        std::vector<std::string> args{"duplicates", tree.path(), "--json"};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        const auto result = testing::runCli(args);
        ASSERT_EQ(result.exitStatus, 0);
        EXPECT_EQ(result.out.rfind(R"({"root":{"name":"Root","children":[)", 0), 0u) << result.out;
        const auto groups = groupsOf(result.out);
        // The count is asserted before groups[0] and groups[1] are read, since a shorter list
        // would make that indexing invalid.
        ASSERT_EQ(groups.size(), 2u) << result.out;

        const Group& bundles = groups[0];
        EXPECT_EQ(bundles.extendName, "APP");
        ASSERT_EQ(bundles.children.size(), 2u);
        EXPECT_EQ(bundles.name, lastComponent(bundles.children.back().name));  // named after the pivot
        // Two bundles of 6 bytes each.
        EXPECT_EQ(bundles.fileSize, 12u);

        const Group& files = groups[1];
        EXPECT_EQ(files.extendName, "txt");
        ASSERT_EQ(files.children.size(), c.copies);
        // The group is named after the first entry of its run, which the tree shows last.
        EXPECT_EQ(files.name, lastComponent(files.children.back().name));
        // Each copy has 4 bytes, so the group totals 16 with the hidden file and 12 without it.
        EXPECT_EQ(files.fileSize, 4 * c.copies);
        for (const Leaf& leaf : files.children) {
            EXPECT_EQ(leaf.fileSize, 4u);
            EXPECT_EQ(leaf.name.rfind(tree.path() + "/", 0), 0u) << leaf.name;
            if (!c.flags.empty()) {
                EXPECT_EQ(leaf.name.find("/.cache/"), std::string::npos);
            }
        }
    }
}

TEST(DuplicatesCommand, MissingFolderOrBadUsageFails) {
    // The missing folder needs just some failure here, while wrong usage must give exactly 2. The
    // last case names an existing folder, so the unknown option is what is refused.
    EXPECT_NE(testing::runCli({"duplicates", "/nonexistent/folder", "--json"}).exitStatus, 0);
    EXPECT_EQ(testing::runCli({"duplicates"}).exitStatus, 2);
    EXPECT_EQ(testing::runCli({"duplicates", "/tmp", "--bogus"}).exitStatus, 2);
}

}  // namespace
}  // namespace mm
