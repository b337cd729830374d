// The screen's rules for a volume and the operations that run the disk tool.
#include "core/disks/DiskOperations.h"

#include <gtest/gtest.h>

#include "FakeDiskTool.h"

namespace mm {
namespace {

using testing::FakeDiskTool;

// Each record carries the same device path and identifier, so a recorded tool argument shows which
// of the two fields an operation took. The parameters are the fields that the tests vary.
VolumeObj volume(const std::string& type, const std::string& mountPoint, int64_t freeBytes, bool ejectable) {
    VolumeObj v;
    v.volumeName = "VOL";
    v.diskType = type;
    v.volumeMountPoint = mountPoint;
    v.volumeFreeSizeNum = freeBytes;
    v.bCanEject = ejectable;
    v.volumePath = "disk2s1";
    v.diskUUID = "1234-ABCD";
    return v;
}

// Free space counts as a sign of being mounted outside APFS: 5 free bytes without a mount point
// pass for ExFAT and fail for APFS. A mount point of "/" is enough for APFS even with 0 bytes
// free.
TEST(DiskRules, MountedMeansFreeSpaceOutsideApfsOrAMountPoint) {
    EXPECT_TRUE(isVolumeMounted(volume("ExFAT", "", 5, true)));
    EXPECT_FALSE(isVolumeMounted(volume("APFS", "", 5, true)));
    EXPECT_TRUE(isVolumeMounted(volume("APFS", "/", 0, false)));
    EXPECT_FALSE(isVolumeMounted(volume("ExFAT", "", 0, true)));
}

TEST(DiskRules, RowButtons) {
    struct Case {
        const char* what;
        VolumeObj v;
        RowButtons expected;  // rename, format, eject, open, mount, firstAid, shows unmount
    };
    // Eject and mount follow the ejectable flag in these rows, while format is refused for the
    // system volume and rename for NTFS. The unmounted stick keeps just eject and mount, and its
    // mount button stops offering to unmount.
    const Case cases[] = {
        {"the system volume", volume("APFS", "/", 9, false), {true, false, false, true, false, true, true}},
        {"an NTFS volume", volume("Windows NT File System (NTFS)", "/Volumes/W", 9, true),
         {false, true, true, true, true, true, true}},
        {"an internal data volume", volume("ext4", "/data", 9, false), {true, true, false, true, false, true, true}},
        {"an unmounted stick", volume("ExFAT", "", 0, true), {false, false, true, false, true, false, false}},
    };
    for (const auto& c : cases) {
        const RowButtons b = rowButtons(c.v, c.v);
        // Both arrays list the buttons in the order of the braces above, so index 0 in a failure
        // message is rename and index 6 is the unmount label.
        const bool got[] = {b.rename, b.format, b.eject, b.open, b.mount, b.firstAid, b.mountShowsUnmount};
        const bool want[] = {c.expected.rename, c.expected.format,   c.expected.eject,
                             c.expected.open,   c.expected.mount,    c.expected.firstAid,
                             c.expected.mountShowsUnmount};
        for (int i = 0; i < 7; ++i) EXPECT_EQ(got[i], want[i]) << c.what << " button " << i;
    }
}

TEST(DiskRules, NamesForRenameAndFormat) {
    // On a FAT volume the name is upper-cased and cut to 11 characters. Counting is by character,
    // not by byte: the second example keeps one letter, three Chinese characters and seven
    // letters, which is 17 bytes of UTF-8.
    const VolumeObj fat = volume("MS-DOS (FAT32)", "/Volumes/F", 1, true);
    EXPECT_EQ(renameName(fat, "seventeen-letters"), "SEVENTEEN-L");
    EXPECT_EQ(renameName(fat, "u盘备份abcdefghij"), "U盘备份ABCDEFG");  // whole characters
    EXPECT_EQ(renameName(volume("ExFAT", "/Volumes/E", 1, true), "keep case"), "keep case");
    // An empty or blank name yields no value, so a rename has nothing to pass on.
    EXPECT_FALSE(renameName(fat, ""));
    EXPECT_FALSE(renameName(fat, " "));

    const VolumeObj exfat = volume("ExFAT", "/Volumes/E", 1, true);
    // Formatting replaces a missing name with NEW, where renaming refuses it.
    auto plan = planFormat(exfat, "", "ExFAT");
    EXPECT_EQ(plan.name, "NEW");
    EXPECT_EQ(plan.fileSystem, "ExFAT");
    EXPECT_FALSE(plan.apfs);
    EXPECT_EQ(planFormat(exfat, " ", "MS-DOS FAT32").name, "NEW");
    // The FAT naming rule follows the file system asked for, not the current one: this volume is
    // ExFAT, yet the name is upper-cased and cut after 11 characters, blanks included.
    EXPECT_EQ(planFormat(exfat, "my backup disk", "MS-DOS FAT32").name, "MY BACKUP D");
    // The label shown to the user is translated into the name the disk tool expects.
    EXPECT_EQ(planFormat(exfat, "Mac", "Mac OS扩展").fileSystem, "Journaled HFS+");
    EXPECT_EQ(planFormat(exfat, "Mac", "ext4").fileSystem, "ext4");  // the current type, unchanged

    // An APFS volume stays APFS whatever type is asked for. The apfs flag then makes formatVolume
    // take another route, visible in the calls recorded further down.
    plan = planFormat(volume("APFS", "/Volumes/A", 1, true), "Fresh", "ExFAT");
    EXPECT_TRUE(plan.apfs);
    EXPECT_EQ(plan.name, "Fresh");
    EXPECT_EQ(plan.fileSystem, "APFS");
}

TEST(DiskOperations, NamesReachTheToolAsSingleArgumentsAndItsRefusalIsReported) {
    FakeDiskTool tool;
    const VolumeObj v = volume("ExFAT", "/Volumes/E", 1, true);
    // A shell would split, expand or run each of these names. They arrive unchanged only if the
    // name is handed over as one element of an argument list.
    const std::string hostile[] = {"it's mine", "a; rm -rf ~", "$(touch pwned)", "`id`", "two  blanks"};
    for (const auto& name : hostile) EXPECT_TRUE(renameVolume(v, name)) << name;
    const auto calls = tool.calls();
    // The count must match before the loop indexes both lists with the same i.
    ASSERT_EQ(calls.size(), std::size(hostile));
    for (size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(calls[i], (std::vector<std::string>{"rename", "1234-ABCD", hostile[i]}));
    EXPECT_FALSE(std::filesystem::exists(tool.folder() / "pwned"));

    // The exit status stays set for the calls that follow, and each operation must turn it into
    // false.
    tool.setExitStatus(1);
    EXPECT_FALSE(renameVolume(v, "X"));
    EXPECT_FALSE(ejectVolume(v));
    EXPECT_FALSE(mountVolume(v));
}

TEST(DiskOperations, EachOperationAsksTheToolForIt) {
    FakeDiskTool tool;
    VolumeObj v = volume("ExFAT", "/Volumes/E", 1, true);
    EXPECT_TRUE(mountVolume(v));
    EXPECT_TRUE(unmountVolume(v));
    EXPECT_TRUE(ejectVolume(v));
    EXPECT_TRUE(formatVolume(v, planFormat(v, "", "ExFAT")));
    VolumeObj apfs = volume("APFS", "/Volumes/A", 1, true);
    // Formatting APFS takes two tool calls, a rename and then a reformat, so five operations leave
    // six calls.
    EXPECT_TRUE(formatVolume(apfs, planFormat(apfs, "Fresh", "ExFAT")));
    using Args = std::vector<std::string>;
    // Mount, unmount and both ways of erasing address the volume by device path, while eject and
    // rename use the disk identifier. The comparison also fixes the order of the calls.
    EXPECT_EQ(tool.calls(), (std::vector<Args>{{"mount", "disk2s1"},
                                               {"unmount", "disk2s1"},
                                               {"eject", "1234-ABCD"},
                                               {"eraseVolume", "ExFAT", "NEW", "disk2s1"},
                                               {"rename", "1234-ABCD", "Fresh"},
                                               {"reformat", "disk2s1"}}));
    // Without a device path or identifier nothing runs.
    v.volumePath.clear();
    // Both fields are emptied because mountVolume depends on the path, and ejectVolume and
    // renameVolume on the identifier.
    v.diskUUID.clear();
    EXPECT_FALSE(mountVolume(v));
    EXPECT_FALSE(ejectVolume(v));
    EXPECT_FALSE(renameVolume(v, "X"));
    EXPECT_EQ(tool.calls().size(), 6u);
}

TEST(ToolSearchPath, OurToolsComeFirstForOurCommandsOnly) {
    FakeDiskTool tool;
    // Another diskutil earlier on the inherited search path is not the one our commands find.
    testing::TempFolder elsewhere;
    // This script exits with 3, so mountVolume would return false if the command found it before
    // the fake tool.
    const std::string other = elsewhere.write("diskutil", "#!/bin/sh\nexit 3\n");
    ::chmod(other.c_str(), 0755);
    tool.environment().variables["PATH"] = elsewhere.path() + ":/usr/bin:/bin";
    const char* before = std::getenv("PATH");
    // The value is copied because the pointer from getenv may not survive a change to the
    // environment. The null check matters since a std::string can't be built from a null pointer.
    const std::string processPath = before ? before : "";
    EXPECT_TRUE(mountVolume(volume("ExFAT", "", 0, true)));
    EXPECT_EQ(tool.callsOf("mount"), 1u);
    // The tool's folder is put in front for the child command alone; the process's own PATH must
    // be the same afterwards.
    EXPECT_EQ(std::string(std::getenv("PATH") ? std::getenv("PATH") : ""), processPath);
}

}  // namespace
}  // namespace mm
