/*
 * Builds small folder trees with known file sizes, runs the tree command on them and compares its
 * complete output. The JSON test assembles the expected text from the innermost node outwards,
 * because a folder's record contains those of its children. The text test pins rounding and
 * indentation, and the last one separates a missing path from wrong usage.
 */
#include <gtest/gtest.h>

#include "cli/common/RunCli.h"
#include "support/TempFolder.h"

namespace mm {
namespace {

using mm::testing::runCli;

// Children are given as finished JSON. The default "-" leaves the key out, as expected where the
// depth limit stops, while an empty string gives an empty list.
std::string node(const std::string& name, const std::string& path, bool folder, int size,
                 const std::string& children = "-") {
    std::string json = "{\"name\":\"" + name + "\",\"path\":\"" + path +
                       "\",\"isDirectory\":" + (folder ? "true" : "false") +
                       ",\"size\":" + std::to_string(size);
    if (children != "-") json += ",\"children\":[" + children + "]";
    return json + "}";
}

TEST(TreeCommand, JsonListsEveryLevelInSizeOrderDownToTheDepth) {
    mm::testing::TempFolder dir;
    dir.file("t/d/a", 30);
    dir.file("t/d/b", 10);
    dir.file("t/d/e/f", 5);
    dir.file("t/c", 20);
    const std::string t = dir / "t";
    const std::string f = node("f", t + "/d/e/f", false, 5, "");
    // A folder's size is the sum below it: 30 + 10 + 5 = 45, which puts d before c with 20. Its
    // children follow the same order, 30, 10, 5.
    const std::string d =
        node("d", t + "/d", true, 45,
             node("a", t + "/d/a", false, 30, "") + "," + node("b", t + "/d/b", false, 10, "") + "," +
                 node("e", t + "/d/e", true, 5, f));
    const std::string c = node("c", t + "/c", false, 20, "");
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    // The path may stand before or after the options, and a plain file is accepted as the starting
    // point.
    const Case cases[] = {
        {{"tree", t, "--json"}, "{\"nodes\":[" + d + "," + c + "]}\n"},
        {{"tree", "--json", "--depth", "1", t},
         "{\"nodes\":[" + node("d", t + "/d", true, 45) + "," + node("c", t + "/c", false, 20) + "]}\n"},
        {{"tree", t + "/d/a", "--json"}, "{\"nodes\":[" + node("a", t + "/d/a", false, 30, "") + "]}\n"},
    };
    for (const auto& c : cases) {
        const auto result = runCli(c.args);
        EXPECT_EQ(result.exitStatus, 0) << c.args[1];
        EXPECT_EQ(result.out, c.out) << c.args[1];
    }
}

TEST(TreeCommand, TextShowsSizesAndIndentedNames) {
    mm::testing::TempFolder dir;
    dir.file("t/sub/big", 2500);
    dir.file("t/small", 7);
    // The byte FF is not valid UTF-8, so the output shows the replacement character EF BF BD in
    // its place.
    dir.write("t/odd\xff", "x");
    const auto result = runCli({"tree", dir / "t"});
    EXPECT_EQ(result.exitStatus, 0);
    // Units are decimal: 2500 bytes give 2.50 KB, 7 bytes round up to 0.01 and 1 byte rounds down
    // to 0.00.
    EXPECT_EQ(result.out,
              "     2.50 KB  sub/\n"
              "     2.50 KB    big\n"
              "     0.01 KB  small\n"
              "     0.00 KB  odd\xEF\xBF\xBD\n");
}

TEST(TreeCommand, MissingPathsAndBadUsageAreRefused) {
    mm::testing::TempFolder dir;
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    // Status 1 is for a path that does not exist; no path, two paths, a missing or non-numeric
    // depth and an unknown option give 2.
    const Case cases[] = {
        {{"tree", dir / "absent"}, 1},         {{"tree"}, 2},
        {{"tree", dir.path(), "--depth"}, 2},  {{"tree", dir.path(), "--depth", "x"}, 2},
        {{"tree", dir.path(), "--colour"}, 2}, {{"tree", dir.path(), dir.path()}, 2},
    };
    for (const auto& c : cases) {
        const auto result = runCli(c.args);
        EXPECT_EQ(result.exitStatus, c.status) << c.args.back();
        EXPECT_EQ(result.out, "") << c.args.back();
    }
}

}  // namespace
}  // namespace mm
