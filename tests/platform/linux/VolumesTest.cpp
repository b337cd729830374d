// The host's mount table and device facts, read from a re-rooted /proc and /sys.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/Volumes.h"
#include "platform/fake/FakeEnvironment.h"
#include "platform/linux/HostPlatform.h"
#include "support/TempFolder.h"

namespace mm::platform {
namespace {

// The folders come first, since an ofstream does not create them.
void writeText(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
}

TEST(LinuxVolumesTest, MountsComeWithWhatTheKernelTellsAboutTheirDevices) {
    testing::TempFolder root;
    ScopedFakeEnvironment env;
    env->root = root.path();
    // The optional fields before the lone "-" vary in number (the USB line has "shared:1"), so
    // type and source can only be found by that dash. The kernel writes a space in a mount point
    // as octal \040, hence "My Stick" below.
    writeText(root / "proc/self/mountinfo",
              "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
              "2 1 0:5 / /proc rw - proc proc rw\n"
              "3 1 8:17 / /Volumes/My\\040Stick rw - vfat /dev/sdb1 rw\n"
              "4 1 8:33 / /Volumes/USB rw shared:1 - exfat /dev/sdc1 rw\n"
              "5 1 11:0 / /Volumes/DVD ro - iso9660 /dev/sr0 ro\n"
              "6 1 0:50 / /Volumes/Share rw - nfs4 server:/export rw\n");
    // sdb: a removable medium; sdc: a disk on the USB bus, its partition linked as sysfs does.
    writeText(root / "sys/block/sdb/removable", "1\n");
    // The "removable" fact belongs to the disk, not the partition: from sdb1 it is found one
    // folder up, in sdb.
    writeText(root / "sys/block/sdb/sdb1/partition", "1\n");
    std::filesystem::create_directories(root / "sys/class/block");
    // A relative target counts from the link's own folder: sys/class/block/../../block/sdb/sdb1 is
    // sys/block/sdb/sdb1.
    std::filesystem::create_directory_symlink("../../block/sdb/sdb1", root / "sys/class/block/sdb1");
    // Not removable, yet external: only the usb1 folder in the resolved path tells of the bus.
    writeText(root / "sys/devices/pci0/usb1/sdc/removable", "0\n");
    writeText(root / "sys/devices/pci0/usb1/sdc/sdc1/partition", "1\n");
    std::filesystem::create_directory_symlink("../devices/pci0/usb1/sdc", root / "sys/block/sdc");
    std::filesystem::create_directory_symlink("../../devices/pci0/usb1/sdc/sdc1",
                                              root / "sys/class/block/sdc1");

    const MountTable table = hostVolumes()->mountTable();
    EXPECT_TRUE(table.readable);
    EXPECT_EQ(table.source, root / "proc/self/mountinfo");
    using Row = std::tuple<std::string, std::string, std::string, bool, bool, bool>;
    std::vector<Row> got;
    for (const auto& v : table.volumes)
        got.emplace_back(v.mountPoint, v.fileSystemType, v.source, v.isOptical, v.onExternalBus,
                         v.isRemovable);
    // Rows keep the order of the table. sda and sr0 have no entry under the fixture's sys, so
    // their last two flags stay false, while sr0 still counts as optical.
    const std::vector<Row> expected = {
        {"/", "ext4", "/dev/sda1", false, false, false},
        {"/proc", "proc", "proc", false, false, false},
        {"/Volumes/My Stick", "vfat", "/dev/sdb1", false, false, true},
        {"/Volumes/USB", "exfat", "/dev/sdc1", false, true, false},
        {"/Volumes/DVD", "iso9660", "/dev/sr0", true, false, false},
        {"/Volumes/Share", "nfs4", "server:/export", false, false, false},
    };
    EXPECT_EQ(got, expected);

    // The root is looked up at each call, and a missing table is reported as unreadable, not
    // merely as empty.
    env->root = root / "nowhere";
    EXPECT_FALSE(hostVolumes()->mountTable().readable);
}

}  // namespace
}  // namespace mm::platform
