// The disk tool on a fixture host: a layout as lsblk prints it, a /sys of our own, and this host's
// programs (udisksctl, mkfs, the label tools, fsck) replaced by recorders, so no real disk is touched.
#include <gtest/gtest.h>

#include "RunDiskutil.h"

namespace mm::testing {
namespace {

// The layout covers the cases that the tests tell apart. sdx holds the running system, because
// sdx2 is mounted at "/"; sdy is a removable USB disk whose label has a space and a non-ASCII
// character; the nvme partition is not mounted; loop97 carries a file system with no partition
// table; and zram9 is swap in use. A list holding only null means not mounted. The tests quote
// these names, labels and sizes, so a change here has to be followed there.
const char* kLayout = R"({"blockdevices":[
 {"name":"sdx","path":"/dev/sdx","type":"disk","size":256060514304,"pttype":"gpt","tran":"sata","rm":false,
  "hotplug":false,"ro":false,"mountpoints":[null],"children":[
   {"name":"sdx1","type":"part","size":536870912,"fstype":"vfat","fsver":"FAT32","label":null,"uuid":"AAAA-0001",
    "partuuid":"p-1","parttype":"c12a7328-f81f-11d2-ba4b-00a0c93ec93b","mountpoints":["/boot/efi"],"fsavail":500000000},
   {"name":"sdx2","type":"part","size":200000000000,"fstype":"ext4","label":"system","uuid":"u-2","partuuid":"p-2",
    "mountpoints":["/"],"fsavail":100000000000},
   {"name":"sdx3","type":"part","size":50000000000,"fstype":"ext4","label":"spare","uuid":"u-3","partuuid":"p-3",
    "mountpoints":[null]}]},
 {"name":"sdy","type":"disk","size":32000000000,"pttype":"dos","tran":"usb","rm":true,"hotplug":true,"children":[
   {"name":"sdy1","type":"part","size":32000000000,"fstype":"exfat","label":"U 盘","uuid":"1234-ABCD",
    "partuuid":"sdy-p1","parttype":"0x7","mountpoints":["/media/me/U 盘"],"fsavail":31000000000}]},
 {"name":"nvme9n1","type":"disk","size":1000204886016,"tran":"nvme","pttype":"gpt","children":[
   {"name":"nvme9n1p1","type":"part","size":1000204886016,"fstype":"ntfs","label":"Windows","uuid":"NT-1",
    "mountpoints":[null]}]},
 {"name":"loop97","type":"loop","size":67108864,"fstype":"vfat","fsver":"FAT32","label":"IMAGE","uuid":"LOOP-97",
  "mountpoints":[null]},
 {"name":"zram9","type":"disk","size":8000000000,"fstype":"swap","mountpoints":["[SWAP]"]}
]})";

struct FixtureTest : ::testing::Test {
    // Every program named here gets a recorder in bin. PATH holds nothing but that folder, so a
    // program without a recorder is not found by name, and the host's own is not run in its place.
    FixtureTest() {
        host.write("lsblk.json", kLayout);
        host.write("sys/block/loop97/loop/backing_file", "/home/me/image.img\n");
        for (const char* program : {"udisksctl", "mkfs.vfat", "mkfs.exfat", "exfatlabel", "fatlabel", "e2label", "fsck",
                                    "mount", "umount", "losetup", "ntfslabel", "mkfs.ext4"})
            fakeProgram(bin, program);
    }
    ToolRun run(const std::vector<std::string>& args) {
        return runDiskutil(args, {{"MM_DISKUTIL_LSBLK", host / "lsblk.json"},
                                  {"MM_DISKUTIL_SYS", host / "sys"},
                                  {"PATH", bin.path()}});
    }
    plist::Dictionary info(const std::string& device) { return run({"info", "-plist", device}).plist(); }
    TempFolder host, bin;
};

// An absent key gives "<missing>", which keeps it apart from a key that is present but empty. The
// tests rely on that where they expect an empty string, as for the mount point of an unmounted
// volume.
std::string text(const plist::Dictionary& d, const char* key) {
    auto it = d.find(key);
    return it != d.end() && it->second.asString() ? *it->second.asString() : "<missing>";
}
// An absent key, or one that is not a boolean, counts as false.
bool flag(const plist::Dictionary& d, const char* key) {
    auto it = d.find(key);
    return it != d.end() && it->second.asBool() && *it->second.asBool();
}

TEST_F(FixtureTest, TheListHasEveryDiskWithItsPartitions) {
    const ToolRun r = run({"list", "-plist"});
    ASSERT_EQ(r.status, 0) << r.err;
    const plist::Dictionary listing = r.plist();
    const auto& disks = *listing.at("AllDisksAndPartitions").asArray();
    std::vector<std::string> ids, contents;
    for (const auto& d : disks) {
        ids.push_back(text(*d.asDictionary(), "DeviceIdentifier"));
        contents.push_back(text(*d.asDictionary(), "Content"));
    }
    // The disks keep the order of the layout, and partitions do not appear among them.
    EXPECT_EQ(ids, (std::vector<std::string>{"sdx", "sdy", "nvme9n1", "loop97", "zram9"}));
    // For a partitioned disk the content is its table type: gpt becomes GUID_partition_scheme and
    // dos becomes FDisk_partition_scheme. Without a table the FAT image gives an empty string,
    // while swap is named.
    EXPECT_EQ(contents, (std::vector<std::string>{"GUID_partition_scheme", "FDisk_partition_scheme",
                                                  "GUID_partition_scheme", "", "Linux Swap"}));
    const auto& parts = *disks[0].asDictionary()->at("Partitions").asArray();
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(text(*parts[0].asDictionary(), "Content"), "EFI");
    EXPECT_EQ(text(*parts[1].asDictionary(), "MountPoint"), "/");
    // The image has its file system directly on the device, so the volume name sits on the disk
    // entry itself.
    EXPECT_EQ(text(*disks[3].asDictionary(), "VolumeName"), "IMAGE");
}

TEST_F(FixtureTest, InfoCarriesWhatTheInventoryReads) {
    // The layout gives sdy1 no bus and no removable flag of its own, so both answers have to come
    // from its parent sdy. DiskUUID is the partition's identifier, not the file system's
    // 1234-ABCD. The recovery and booter keys must be present even though they are empty.
    auto usb = info("/dev/sdy1");
    EXPECT_EQ(text(usb, "BusProtocol"), "USB");
    EXPECT_TRUE(flag(usb, "Ejectable"));
    EXPECT_EQ(text(usb, "VolumeName"), "U 盘");
    EXPECT_EQ(text(usb, "DAVolumeName"), "U 盘");
    EXPECT_EQ(text(usb, "FilesystemName"), "ExFAT");
    EXPECT_EQ(text(usb, "MountPoint"), "/media/me/U 盘");
    EXPECT_EQ(text(usb, "ParentWholeDisk"), "sdy");
    EXPECT_EQ(text(usb, "DiskUUID"), "sdy-p1");
    EXPECT_EQ(text(usb, "RecoveryDeviceIdentifier"), "");
    EXPECT_EQ(text(usb, "BooterDeviceIdentifier"), "");
    EXPECT_EQ(*usb.at("FreeSpace").asInteger(), 31000000000);
    EXPECT_EQ(*usb.at("TotalSize").asInteger(), 32000000000);

    // This disk has no removable or hotplug entry, and that has to read as not ejectable.
    auto nvme = info("nvme9n1p1");
    EXPECT_EQ(text(nvme, "BusProtocol"), "PCI-Express");
    EXPECT_FALSE(flag(nvme, "Ejectable"));
    EXPECT_EQ(text(nvme, "FilesystemName"), "Windows NT File System (NTFS)");
    EXPECT_EQ(text(nvme, "MountPoint"), "");

    // The loop device has no transport in the layout, so its bus has to be worked out from its
    // being an image.
    auto image = info("loop97");
    EXPECT_EQ(text(image, "BusProtocol"), "Disk Image");
    EXPECT_TRUE(flag(image, "Ejectable"));
    EXPECT_EQ(text(image, "FilesystemName"), "MS-DOS (FAT32)");
    EXPECT_EQ(text(info("sdx2"), "BusProtocol"), "SATA");
    EXPECT_EQ(info("zram9").count("FilesystemName"), 0u);  // swap is no volume
}

TEST_F(FixtureTest, VolumesAreFoundByTheNamesCallersUse) {
    // One volume answers to its label under /Volumes, with or without the closing slash, to its
    // real mount point, to the file system's and the partition's identifiers, and to its device
    // name.
    for (const char* name : {"/Volumes/U 盘/", "/Volumes/U 盘", "/media/me/U 盘", "1234-ABCD", "sdy-p1", "sdy1"})
        EXPECT_EQ(text(info(name), "DeviceIdentifier"), "sdy1") << name;
    // The empty name must not fall back to some default disk, and ../sdy1 must not be reduced to
    // sdy1. Output stays empty, so the caller never gets half a property list.
    for (const char* name : {"/Volumes/nothing", "sdq", "", "../sdy1"}) {
        const ToolRun r = run({"info", "-plist", name});
        EXPECT_EQ(r.status, 1) << name;
        EXPECT_NE(r.err.find("diskutil: "), std::string::npos) << name;
        EXPECT_TRUE(r.out.empty()) << name;
    }
}

TEST_F(FixtureTest, TheSystemDiskIsRefusedWhateverIsAsked) {
    // The refusal covers the whole disk that "/" lives on: sdx3 is an unmounted spare partition
    // and is refused all the same. Naming the volume by its identifier u-2 makes no difference,
    // and zram9 is refused as swap in use.
    const std::vector<std::vector<std::string>> asks = {
        {"eraseVolume", "ExFAT", "X", "sdx3"}, {"eraseVolume", "ExFAT", "X", "/dev/sdx2"}, {"reformat", "sdx1"},
        {"unmount", "/"},                      {"unmount", "sdx1"},                        {"eject", "sdx3"},
        {"eject", "u-2"},                      {"eraseVolume", "ExFAT", "X", "zram9"},     {"repairvolume", "/"}};
    for (const auto& ask : asks) {
        const ToolRun r = run(ask);
        EXPECT_EQ(r.status, 1) << ask[0] << " " << ask.back();
        EXPECT_NE(r.err.find("refused"), std::string::npos) << r.err;
    }
    // The refusal must come before any program is started. This check stands ahead of the two
    // allowed commands, because those may start programs and add to the record.
    EXPECT_TRUE(recordedCalls(bin).empty());
    // Renaming and verifying the system volume are allowed.
    EXPECT_EQ(run({"rename", "sdx2", "root"}).status, 0);
    EXPECT_EQ(run({"verifyvolume", "/"}).status, 0);
}

TEST_F(FixtureTest, OperationsRunThisHostsProgramsWithTheNameAsOneArgument) {
    // A shell would end the string at the quote and run the touch command. The name has to arrive
    // at the label tool as one unchanged argument.
    const std::string hostile = "it's; $(touch pwned)";
    EXPECT_EQ(run({"mount", "nvme9n1p1"}).status, 0);
    EXPECT_EQ(run({"unmount", "/Volumes/U 盘"}).status, 0);
    EXPECT_EQ(run({"rename", "1234-ABCD", hostile}).status, 0);
    EXPECT_EQ(run({"eraseVolume", "MS-DOS FAT32", "NAME", "sdy1"}).status, 0);
    EXPECT_EQ(run({"eject", "sdy1"}).status, 0);
    EXPECT_EQ(run({"eject", "loop97"}).status, 0);
    // The record keeps the order of the calls. Erasing unmounts, formats and mounts again, and
    // ejecting a partition unmounts it and then powers off its parent disk sdy. The layout file
    // never changes, so sdy1 still counts as mounted after each unmount and is unmounted again by
    // the next command. The image is not mounted, so it goes straight to loop-delete.
    EXPECT_EQ(recordedCalls(bin), (std::vector<std::string>{
                                      "udisksctl: mount|--no-user-interaction|-b|/dev/nvme9n1p1",
                                      "udisksctl: unmount|--no-user-interaction|-b|/dev/sdy1",
                                      "exfatlabel: /dev/sdy1|" + hostile,
                                      "udisksctl: unmount|--no-user-interaction|-b|/dev/sdy1",
                                      "mkfs.vfat: -I|-F|32|-n|NAME|/dev/sdy1",
                                      "udisksctl: mount|--no-user-interaction|-b|/dev/sdy1",
                                      "udisksctl: unmount|--no-user-interaction|-b|/dev/sdy1",
                                      "udisksctl: power-off|--no-user-interaction|-b|/dev/sdy",
                                      "udisksctl: loop-delete|--no-user-interaction|-b|/dev/loop97",
                                  }));
    EXPECT_FALSE(std::filesystem::exists(bin / "pwned"));
}

TEST_F(FixtureTest, FailuresEndNonZeroWithALineOnStandardError) {
    // These two replace the recorders from the constructor: renaming now fails with 1, and fsck
    // prints a line and ends with 4, the code it uses for errors left uncorrected.
    fakeProgram(bin, "exfatlabel", 1);
    fakeProgram(bin, "fsck", 4, "checking...");
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // An empty text in says marks a command that must succeed. Naming the whole disk sdy for an
    // erase is turned down because it has a partition to choose instead.
    const Case cases[] = {
        {{"rename", "sdy1", "X"}, "could not rename"},
        {{"rename", "sdy1", ""}, "needs a name"},
        {{"eraseVolume", "APFS", "X", "sdy1"}, "not available on this host"},
        {{"eraseVolume", "Journaled HFS+", "X", "sdy1"}, "not available on this host"},
        {{"eraseVolume", "ExFAT", "X", "sdy"}, "choose the volume"},
        {{"mount", "/media/me/U 盘"}, ""},  // already mounted: fine
        {{"unmount", "nvme9n1p1"}, "is not mounted"},
        {{"verifyvolume", "/Volumes/U 盘/"}, "fsck exit code 4"},
        {{"frobnicate"}, "unknown verb"},
        {{"info", "-plist"}, "takes 1 argument"},
    };
    for (const auto& c : cases) {
        const ToolRun r = run(c.args);
        if (!*c.says) {
            EXPECT_EQ(r.status, 0) << c.args[0];
            continue;
        }
        EXPECT_EQ(r.status, 1) << c.args[0];
        // The tool's own status is 1 even where the program it ran ended with 4; that code appears
        // only in the message.
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args[0] << ": " << r.err;
    }
    const ToolRun verify = run({"verifyvolume", "/Volumes/U 盘/"});
    // The check's own output is passed on to standard output, followed by a line with its exit
    // code, so a caller can read the result there as well.
    EXPECT_NE(verify.out.find("checking..."), std::string::npos);
    EXPECT_NE(verify.out.find("File system check exit code is 4"), std::string::npos);
}

TEST_F(FixtureTest, AnUnreadableLayoutIsAnError) {
    // The inputs are an empty file, text that breaks off, a list where an object is expected, and
    // a number where the list of devices belongs.
    for (const char* bytes : {"", "{\"blockdevices\": [", "[1,2]", "{\"blockdevices\": 7}"}) {
        host.write("lsblk.json", bytes);
        const ToolRun r = run({"list", "-plist"});
        EXPECT_EQ(r.status, 1) << bytes;
        EXPECT_NE(r.err.find("cannot read the disk layout"), std::string::npos);
    }
    // Nested deeper than any block device tree.
    std::string deep = "{\"blockdevices\":";
    // A parser that calls itself for each bracket with no depth limit would run out of stack here
    // and die from a signal. The expected status 1 shows that the depth is cut off and reported as
    // an ordinary error.
    for (int i = 0; i < 100000; ++i) deep += "[";
    host.write("lsblk.json", deep);
    EXPECT_EQ(run({"list"}).status, 1);
}

}  // namespace
}  // namespace mm::testing
