// The disk tool against real block devices: loop devices over image files of the test's own. Where
// this machine cannot make loop devices (not root, no loop driver, no mkfs tools) the test says so and
// skips.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "RunDiskutil.h"

namespace mm::testing {
namespace {

// The line goes through the shell, and only its standard output comes back, without the closing
// newlines. The exit status is dropped and a failed popen gives an empty string, so callers have
// to judge success by the text.
std::string shell(const std::string& line) {
    std::string out;
    if (FILE* p = ::popen(line.c_str(), "r")) {
        char buffer[512];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        ::pclose(p);
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

// The shell prints where it finds the program and prints nothing if there is none. The folders
// searched are the same ones that run() gives the tool, so the answer holds for the tool too.
bool have(const char* program) {
    return !shell(std::string("PATH=/usr/sbin:/usr/bin:/sbin:/bin command -v ") + program).empty();
}

struct LoopDeviceTest : ::testing::Test {
    void SetUp() override {
        // A skip during setup keeps the test body from running, so the tests can take root rights
        // and these programs for granted.
        if (::geteuid() != 0) GTEST_SKIP() << "loop devices need root on this machine";
        for (const char* p : {"losetup", "mkfs.vfat", "mkfs.exfat", "mkfs.ext4", "fsck"})
            if (!have(p)) GTEST_SKIP() << p << " is not installed";
        if (have("udisksctl")) GTEST_SKIP() << "udisks2 is installed: mounting would go through its daemon";
        media = images.folder("media");
    }
    void TearDown() override {
        for (const auto& point : mounted()) shell("umount '" + point + "' 2>/dev/null");
        for (const auto& loop : loops) shell("losetup -d " + loop + " 2>/dev/null");
    }
    std::vector<std::string> mounted() {
        std::vector<std::string> points;
        std::stringstream lines(shell("findmnt -rn -o TARGET | grep '^" + media + "' || true"));
        std::string line;
        while (std::getline(lines, line)) points.push_back(line);
        return points;
    }
    // A loop device over a fresh image made by `mkfs` (with "IMG" in place of the image's path).
    std::string loopWith(const std::string& name, const std::string& mkfs) {
        const std::string image = images.file(name + ".img", 64 << 20);
        std::string command = mkfs;
        // Only the first IMG is replaced, so a label placed before it must not contain those
        // letters. A command without IMG makes the replace throw, because the search then gives no
        // valid position.
        command.replace(command.find("IMG"), 3, "'" + image + "'");
        shell(command + " >/dev/null 2>&1");
        // losetup picks a free device and prints its name. If it fails there is no such name, the
        // prefix test returns an empty string, and the caller skips. A device that was made is
        // noted in loops for the teardown to detach.
        const std::string loop = shell("losetup -f --show '" + image + "' 2>/dev/null");
        if (loop.rfind("/dev/loop", 0) != 0) return {};
        loops.push_back(loop);
        return loop;
    }
    // MM_DISKUTIL_MEDIA moves the tool's mount points into the test's own folder, which is why
    // later checks expect paths such as media + "/MOUNTME".
    ToolRun run(const std::vector<std::string>& args) {
        return runDiskutil(args, {{"PATH", "/usr/sbin:/usr/bin:/sbin:/bin"}, {"MM_DISKUTIL_MEDIA", media}});
    }
    // Each call starts the tool again, so the answer reflects the device as it is now. Strings
    // come back as they are and booleans as yes or no; an absent key and a value of another type
    // have markers of their own.
    std::string field(const std::string& device, const char* key) {
        const auto info = run({"info", "-plist", device}).plist();
        auto it = info.find(key);
        if (it == info.end()) return "<missing>";
        if (auto* s = it->second.asString()) return *s;
        if (auto* b = it->second.asBool()) return *b ? "yes" : "no";
        return "<other>";
    }
    TempFolder images;
    std::string media;
    std::vector<std::string> loops;
};

TEST_F(LoopDeviceTest, ImagesAreListedRenamedErasedCheckedAndEjected) {
    const std::string fat = loopWith("fat", "mkfs.vfat -F 32 -n FATVOL IMG");
    const std::string exfat = loopWith("exfat", "mkfs.exfat -L EXVOL IMG");
    const std::string ext4 = loopWith("ext4", "mkfs.ext4 -q -L EXTVOL IMG");
    if (fat.empty() || exfat.empty() || ext4.empty()) GTEST_SKIP() << "this machine cannot make loop devices";

    const ToolRun list = run({"list", "-plist"});
    ASSERT_EQ(list.status, 0) << list.err;
    for (const auto& loop : {fat, exfat, ext4}) {
        // Dropping five characters removes "/dev/", so /dev/loop3 is looked for as loop3, the form
        // used in the listing.
        EXPECT_NE(list.out.find(loop.substr(5)), std::string::npos);
        EXPECT_EQ(field(loop, "BusProtocol"), "Disk Image");
        EXPECT_EQ(field(loop, "Ejectable"), "yes");
    }
    EXPECT_EQ(field(fat, "FilesystemName"), "MS-DOS (FAT32)");
    EXPECT_EQ(field(exfat, "FilesystemName"), "ExFAT");
    EXPECT_EQ(field(ext4, "FilesystemName"), "ext4");

    // Rename, including a name the label tool refuses (FAT labels hold at most 11 characters).
    EXPECT_EQ(run({"rename", fat, "RENAMED"}).status, 0);
    EXPECT_EQ(field(fat, "VolumeName"), "RENAMED");
    // This label has 21 characters. The tool has to report the refusal, and the old name must
    // still be there afterwards.
    EXPECT_EQ(run({"rename", fat, "much too long a label"}).status, 1);
    EXPECT_EQ(field(fat, "VolumeName"), "RENAMED");
    // These names go to the ext4 volume, whose labels hold 16 bytes; the Chinese one takes 10 in
    // UTF-8. The apostrophe would break a command line put together for a shell.
    for (const char* name : {"new name", "新 名字", "it's"}) {
        EXPECT_EQ(run({"rename", ext4, name}).status, 0);
        EXPECT_EQ(field(ext4, "VolumeName"), name);
    }

    // Erase into another file system.
    EXPECT_EQ(run({"eraseVolume", "ExFAT", "ERASED", exfat}).status, 0);
    EXPECT_EQ(field(exfat, "VolumeName"), "ERASED");
    EXPECT_EQ(run({"eraseVolume", "MS-DOS FAT32", "FRESH", ext4}).status, 0);
    // The device held ext4 before, so the new answer shows that the type is read again from the
    // device after the erase.
    EXPECT_EQ(field(ext4, "FilesystemName"), "MS-DOS (FAT32)");

    // Verify and repair by the name the application uses.
    for (const char* verb : {"verifyvolume", "repairvolume"}) {
        // The volume is not mounted, so this path does not exist and the tool has to find the
        // device by its label. It depends on the earlier rename having set RENAMED.
        const ToolRun r = run({verb, "/Volumes/RENAMED/"});
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_NE(r.out.find("appears to be OK"), std::string::npos) << r.out;
    }

    // Eject detaches the loop device.
    EXPECT_EQ(run({"eject", exfat}).status, 0);
    // The colon ends the device name, so /dev/loop1 does not match /dev/loop10. When nothing
    // matches, grep still prints 0 but exits with a failure, which the last part of the line
    // absorbs.
    EXPECT_EQ(shell("losetup -a | grep -c '^" + exfat + ":' || true"), "0");
}

TEST_F(LoopDeviceTest, AnExt4ImageIsMountedAndUnmountedAndTheSystemIsRefused) {
    const std::string ext4 = loopWith("mountable", "mkfs.ext4 -q -L MOUNTME IMG");
    if (ext4.empty()) GTEST_SKIP() << "this machine cannot make loop devices";
    const ToolRun mount = run({"mount", ext4});
    // Only the tool's own "could not mount" message leads to a skip, since a kernel may lack what
    // the image needs. Other failures go on to the assertion below.
    if (mount.status != 0 && mount.err.find("could not mount") != std::string::npos)
        GTEST_SKIP() << "this kernel cannot mount the image: " << mount.err;
    ASSERT_EQ(mount.status, 0) << mount.err;
    EXPECT_EQ(field(ext4, "MountPoint"), media + "/MOUNTME");
    EXPECT_NE(field(ext4, "FreeSpace"), "<missing>");
    const ToolRun repair = run({"repairvolume", "/Volumes/MOUNTME"});  // unmounted for the repair, mounted again
    EXPECT_EQ(repair.status, 0) << repair.out << repair.err;
    // The repair needs the volume unmounted, so finding the same mount point again shows that the
    // tool put it back.
    EXPECT_EQ(field(ext4, "MountPoint"), media + "/MOUNTME");
    EXPECT_EQ(run({"unmount", "/Volumes/MOUNTME/"}).status, 0);
    EXPECT_EQ(field(ext4, "MountPoint"), "");
    // The folder for the mount point belongs to the tool, so it has to disappear together with the
    // mount.
    EXPECT_FALSE(std::filesystem::exists(media + "/MOUNTME"));

    // In a container "/" may be an overlay with no block device behind it. The tool then has no
    // disk to recognise as the system's, and the checks below would have nothing to test.
    if (field("/", "DeviceIdentifier") == "<missing>")
        GTEST_SKIP() << "the running system is on no block device here (a container's overlay)";
    for (const std::vector<std::string>& ask : std::vector<std::vector<std::string>>{
             {"unmount", "/"}, {"eject", "/"}, {"eraseVolume", "ExFAT", "X", "/"}, {"reformat", "/"}}) {
        // Each request names the system by its mount point "/", so the tool has to find the device
        // behind it before it can refuse.
        const ToolRun r = run(ask);
        EXPECT_EQ(r.status, 1) << ask[0];
        EXPECT_NE(r.err.find("running system"), std::string::npos) << ask[0] << ": " << r.err;
    }
}

}  // namespace
}  // namespace mm::testing
