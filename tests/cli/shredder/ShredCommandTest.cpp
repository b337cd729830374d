// The shred command: what it erases, what it reports, and its exit status.
#include <gtest/gtest.h>
#include <unistd.h>

#include "cli/common/RunCli.h"
#include "support/TempFolder.h"

namespace mm {
namespace {

using testing::runCli;

TEST(ShredCommandTest, ErasesTheChosenPathsAndLeavesLinkTargetsAlone) {
    testing::TempFolder tmp;
    // 70000 bytes is more than 65536, so this file does not fit in a single 64 KiB block.
    tmp.write("folder/inner/data", std::string(70000, 'x'));
    const std::string outside = tmp.write("outside", "keep");
    // The link goes with its folder, while the file it points to lies outside and must survive.
    tmp.link(outside, "folder/link");
    const std::string file = tmp.write("single", "secret");
    // The two results are expected in the order of the arguments, a folder first and then a single
    // file.
    const auto result = runCli({"shred", "--method", "4", "--json", "--yes", tmp / "folder", file});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.out, "{\"items\":[{\"path\":\"" + tmp / "folder" +
                              "\",\"result\":\"Erased\"},{\"path\":\"" + file +
                              "\",\"result\":\"Erased\"}]}\n");
    EXPECT_NE(::access((tmp / "folder").c_str(), F_OK), 0);
    EXPECT_EQ(::access(outside.c_str(), F_OK), 0);
}

TEST(ShredCommandTest, RefusesWithoutConsentAndFailsForWhatCannotBeErased) {
    testing::TempFolder tmp;
    const std::string file = tmp.write("kept", "x");
    EXPECT_EQ(runCli({"shred", file}).exitStatus, 2);  // no --yes: nothing touched
    EXPECT_EQ(::access(file.c_str(), F_OK), 0);
    // An unknown method is a usage error, status 2, even when consent is given.
    EXPECT_EQ(runCli({"shred", "--method", "9", "--yes", file}).exitStatus, 2);
    // Here the arguments are valid and the work itself fails, which gives status 1.
    EXPECT_EQ(runCli({"shred", "--yes", tmp / "missing"}).exitStatus, 1);
}

}  // namespace
}  // namespace mm
