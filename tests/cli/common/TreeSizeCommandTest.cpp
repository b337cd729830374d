/*
 * Runs the built tree-size command on temporary files and compares its standard output and exit
 * status exactly. The cases go from plain rows through JSON to missing paths and wrong usage.
 */
#include <gtest/gtest.h>

#include "cli/common/RunCli.h"
#include "support/TempFolder.h"

namespace mm {
namespace {

using mm::testing::runCli;

// A folder counts the contents of its whole subtree, 1500 + 500 = 2000 bytes, and a file its own
// 3. Rows keep the order of the arguments.
TEST(TreeSizeCommand, PrintsBytesTabPathPerPath) {
    mm::testing::TempFolder dir;
    dir.write("tree/a", std::string(1500, 'a'));
    dir.write("tree/sub/b", std::string(500, 'b'));
    const std::string file = dir.write("single", "xyz");
    const auto result = runCli({"tree-size", dir / "tree", file});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.out, "2000\t" + (dir / "tree") + "\n3\t" + file + "\n");
}

TEST(TreeSizeCommand, JsonEscapesNamesAndGivesTheSizeText) {
    mm::testing::TempFolder dir;
    // One name holds a quote, a backslash, a newline and a byte outside UTF-8, so each kind of
    // escape shows up in the path. The 1500 bytes read as 1.50 KB because the units are decimal.
    const std::string odd = dir.write("q\"uote\\back\nline\xff", std::string(1500, 'x'));
    const auto result = runCli({"tree-size", "--json", odd});
    EXPECT_EQ(result.exitStatus, 0);
    const std::string escapedPath = dir.path() + "/q\\\"uote\\\\back\\nline\\udcff";
    EXPECT_EQ(result.out,
              "{\"sizes\":[{\"path\":\"" + escapedPath + "\",\"bytes\":1500,\"text\":\"1.50 KB\"}]}\n");
}

TEST(TreeSizeCommand, MissingPathsAndBadUsageAreReported) {
    mm::testing::TempFolder dir;
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
    };
    // An absent path still gets a row with 0 and makes the status 1; wrong usage gives 2 and
    // leaves standard output empty. An option alone does not stand in for a path.
    const Case cases[] = {
        {{"tree-size", dir / "absent"}, 1, "0\t" + (dir / "absent") + "\n"},
        {{"tree-size"}, 2, ""},
        {{"tree-size", "--bogus", dir.path()}, 2, ""},
        {{"tree-size", "--json"}, 2, ""},
    };
    for (const auto& c : cases) {
        const auto result = runCli(c.args);
        EXPECT_EQ(result.exitStatus, c.status) << c.args.back();
        EXPECT_EQ(result.out, c.out) << c.args.back();
    }
}

}  // namespace
}  // namespace mm
