// mac-manager-cli disks on a fake disk tool (MM_RESOURCES points the command at it).
#include <gtest/gtest.h>

#include <cstdlib>

#include "cli/common/RunCli.h"
#include "core/disks/FakeDiskTool.h"

namespace mm {
namespace {

using plist::Array;
using plist::Dictionary;

// Two disks for the command to find: sda, mounted at the root, and sdb with one ejectable
// partition, sdb1. The command runs as a child process, so the fixture reaches it through
// environment variables that runCli copies from this process.
struct DisksCommandTest : ::testing::Test {
    DisksCommandTest() {
        tool.setList({Dictionary{{"DeviceIdentifier", "sda"}, {"Content", ""}},
                      Dictionary{{"DeviceIdentifier", "sdb"}, {"Partitions", Array{Dictionary{{"DeviceIdentifier", "sdb1"}}}}}});
        tool.setInfo("sda", Dictionary{{"DeviceIdentifier", "sda"}, {"VolumeName", "系统"}, {"MountPoint", "/"},
                                       {"FilesystemName", "ext4"}, {"TotalSize", 100'000'000'000}, {"FreeSpace", 1000}});
        tool.setInfo("sdb1", Dictionary{{"DeviceIdentifier", "sdb1"}, {"VolumeName", "STICK"}, {"MountPoint", "/media/STICK"},
                                        {"FilesystemName", "MS-DOS (FAT32)"}, {"Ejectable", true}, {"DiskUUID", "AB-12"},
                                        {"TotalSize", 32'000'000'000}, {"FreeSpace", 5}});
        ::setenv("MM_RESOURCES", tool.folder().path().c_str(), 1);
        // The command's output files go to a folder of this test's own, apart from parallel runs.
        ::setenv("TMPDIR", tool.environment().tmp.c_str(), 1);
    }
    // The variables belong to the whole test process; left set, they would point later tests at a
    // folder that is gone.
    ~DisksCommandTest() override {
        ::unsetenv("MM_RESOURCES");
        ::unsetenv("TMPDIR");
    }
    // As a member, the tool outlives the destructor's body, so its folder exists for as long as
    // the variables name it.
    testing::FakeDiskTool tool;
};

// The listing shows partition sdb1 as the external volume, not its parent disk sdb, and internal
// volumes come first.
TEST_F(DisksCommandTest, ListIsGroupedIntoInternalAndExternal) {
    const auto r = testing::runCli({"disks", "list", "--json"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.out.find("{\"internal\":[{\"volumeName\":\"系统\""), 0u) << r.out;
    EXPECT_NE(r.out.find("\"external\":[{\"volumeName\":\"STICK\",\"BusProtocol\":\"\",\"bCanEject\":true"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\"volumeFreeSizeNum\":5"), std::string::npos);
}

TEST_F(DisksCommandTest, OperationsRunTheToolAndReportItsAnswer) {
    // No shell runs here, so $(id) arrives as plain text. The volume is found by its name but
    // passed to the tool by its DiskUUID, and NEW NAME; $ is exactly the first 11 characters.
    EXPECT_EQ(testing::runCli({"disks", "rename", "STICK", "new name; $(id)"}).exitStatus, 0);
    EXPECT_EQ(tool.calls().back(), (std::vector<std::string>{"rename", "AB-12", "NEW NAME; $"}));  // FAT32: 11, upper case
    EXPECT_EQ(testing::runCli({"disks", "erase", "sdb1"}).exitStatus, 2);  // no --yes: nothing erased
    // The root volume is refused even with --yes. The count below shows that neither this attempt
    // nor the unconfirmed one reached the tool.
    EXPECT_EQ(testing::runCli({"disks", "erase", "/", "--yes"}).exitStatus, 1);
    EXPECT_EQ(tool.callsOf("eraseVolume"), 0u);
    // A device path is accepted as well as a bare identifier; the tool receives sdb1 without
    // /dev/.
    EXPECT_EQ(testing::runCli({"disks", "erase", "/dev/sdb1", "--type", "ExFAT", "--name", "", "--yes"}).exitStatus, 0);
    EXPECT_EQ(tool.calls().back(), (std::vector<std::string>{"eraseVolume", "ExFAT", "NEW", "sdb1"}));
    // From here on the tool itself fails, so this must follow the calls that need it to succeed.
    // Its failure gives status 1, as does a name that matches no disk, while an unknown subcommand
    // gives 2.
    tool.setExitStatus(1);
    EXPECT_EQ(testing::runCli({"disks", "eject", "STICK"}).exitStatus, 1);
    EXPECT_EQ(testing::runCli({"disks", "mount", "nothing"}).exitStatus, 1);
    EXPECT_EQ(testing::runCli({"disks", "frob"}).exitStatus, 2);
}

TEST_F(DisksCommandTest, VerifyStreamsTheCheckersOutput) {
    // The checker's text must pass through unchanged, with nothing added before or after it.
    tool.setFirstAidOutput("checking STICK\nThe volume STICK appears to be OK\n");
    const auto r = testing::runCli({"disks", "verify", "STICK"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.out, "checking STICK\nThe volume STICK appears to be OK\n");
    // Repair has to hand on the tool's failure, not just print what it said.
    tool.setExitStatus(1);
    EXPECT_EQ(testing::runCli({"disks", "repair", "STICK"}).exitStatus, 1);
}

}  // namespace
}  // namespace mm
