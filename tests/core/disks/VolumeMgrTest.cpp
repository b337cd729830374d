/*
 * Checks which volumes a listing shows and how the disk tool's property lists become descriptions
 * and then VolumeObj records. A fake tool holds the answers: one list of disks with their
 * partitions or APFS volumes, and an info dictionary for each device identifier.
 * enumDiskVolumesInfo reads the list, asks for the info of the entries and filters them. A guard
 * shared between CVolumeMgr objects refuses a listing that follows too soon, so tests that list
 * repeatedly must reset it through changeIValue or advance the manual queue.
 */
#include "core/disks/VolumeMgr.h"

#include <gtest/gtest.h>

#include <chrono>

#include "core/common/Dispatch.h"
#include "core/disks/VolumeObj.h"
#include "FakeDiskTool.h"

namespace mm {
namespace {

using plist::Array;
using plist::Dictionary;
using testing::FakeDiskTool;

// A volume's info as the disk tool gives it; `extra` adds or replaces keys.
Dictionary info(const std::string& id, const std::string& name, const std::string& mountPoint, bool ejectable,
                Dictionary extra = {}) {
    // The defaults describe a large, writable internal APFS volume, so a test states only what
    // differs. The parent disk is the first five characters of the identifier, "disk1" for
    // "disk1s1", which fits single-digit disk numbers.
    Dictionary d{{"DeviceIdentifier", id},  {"VolumeName", name},   {"MountPoint", mountPoint},
                 {"Ejectable", ejectable},  {"TotalSize", int64_t{500'000'000'000}},
                 {"FreeSpace", int64_t{1'000'000}}, {"FilesystemName", "APFS"}, {"BusProtocol", "PCI-Express"},
                 {"DiskUUID", "UUID-" + id}, {"Writable", true}, {"ParentWholeDisk", id.substr(0, 5)}};
    // Assigning through the index operator replaces a default, whereas an insert would leave the
    // old value in place.
    for (auto& [key, value] : extra) d[key] = value;
    return d;
}

// An entry as it stands in the disk list, before its info is asked for. Empty arguments leave the
// key out, so the listing meets a missing key and not an empty string.
Dictionary child(const std::string& id, const std::string& mountPoint = {}, const std::string& content = {}) {
    Dictionary d{{"DeviceIdentifier", id}};
    if (!mountPoint.empty()) d["MountPoint"] = mountPoint;
    if (!content.empty()) d["Content"] = content;
    return d;
}

struct VolumeMgrTest : ::testing::Test {
    // The guard outlives a single test, so it is reset on the way in and again on the way out. The
    // manual queue goes in first because the guard's delay runs on it.
    VolumeMgrTest() {
        dispatch::installMainQueue(queue);
        CVolumeMgr::changeIValue();
    }
    ~VolumeMgrTest() override {
        CVolumeMgr::changeIValue();
        dispatch::installMainQueue(nullptr);
    }
    // Resets the guard first, so it can be called several times in one test. A refused listing
    // comes back as "<nil>", which keeps it apart from a listing that found no volumes.
    std::vector<std::string> names() {
        CVolumeMgr::changeIValue();
        auto volumes = CVolumeMgr().enumDiskVolumesInfo();
        std::vector<std::string> out;
        if (!volumes) return {"<nil>"};
        for (const auto& v : *volumes) out.push_back(*v.at("volumeName").asString());
        return out;
    }
    std::shared_ptr<dispatch::ManualQueue> queue = std::make_shared<dispatch::ManualQueue>();
    FakeDiskTool tool;
};

TEST_F(VolumeMgrTest, AnApfsContainerShowsOnlyTheSystemVolumeAndTheContainerWhenItNamesAFileSystem) {
    tool.setList({Dictionary{{"DeviceIdentifier", "disk1"},
                             {"Content", "EF57347C-0000-11AA-AA11-00306543ECAC"},
                             {"APFSVolumes", Array{child("disk1s1", "/"), child("disk1s2", "/System/Volumes/Data"),
                                                   child("disk1s3", "/System/Volumes/Preboot"), child("disk1s4"),
                                                   child("disk1s5", "/System/Volumes/VM"),
                                                   child("disk1s6", "/System/Volumes/Update")}}}});
    tool.setInfo("disk1s1", info("disk1s1", "Macintosh HD", "/", false));
    tool.setInfo("disk1s2", info("disk1s2", "Macintosh HD - Data", "/System/Volumes/Data", false));
    // The preboot volume's info carries the identifiers of the container's preboot and recovery
    // volumes, disk1s3 and disk1s4.
    tool.setInfo("disk1s3", info("disk1s3", "Preboot", "/System/Volumes/Preboot", false,
                                 {{"BooterDeviceIdentifier", "disk1s3"}, {"RecoveryDeviceIdentifier", "disk1s4"}}));
    tool.setInfo("disk1s4", info("disk1s4", "Recovery", "", false));
    tool.setInfo("disk1s5", info("disk1s5", "VM", "/System/Volumes/VM", false));
    tool.setInfo("disk1s6", info("disk1s6", "Update", "/System/Volumes/Update", false));
    // The container's own info names no file system: it is not a volume.
    tool.setInfo("disk1", Dictionary{{"DeviceIdentifier", "disk1"}});
    EXPECT_EQ(names(), std::vector<std::string>{"Macintosh HD"});

    // With a file system named, the container is listed too, ahead of its volumes, and its empty
    // name becomes "Untitled". It is neither mounted nor ejectable, a combination that hides a
    // partition in the next test.
    tool.setInfo("disk1", info("disk1", "", "", false));
    EXPECT_EQ(names(), (std::vector<std::string>{"Untitled", "Macintosh HD"}));
}

TEST_F(VolumeMgrTest, ChildRules) {
    struct Case {
        const char* what;
        Dictionary childInfo;
        bool shown;
    };
    // Each row is the single partition of one disk. A small size hides it, but 0 does not count as
    // small. Being unmounted or nameless hides a volume that can't be ejected and spares one that
    // can. Of the system names, xART is shown when ejectable, while VM and Preboot are hidden even
    // then.
    const Case cases[] = {
        {"a USB partition of 20 MB", info("disk2s1", "SMALL", "/Volumes/SMALL", true, {{"TotalSize", 20'000'000}}), false},
        {"one of 30,000,000 bytes", info("disk2s1", "USB", "/Volumes/USB", true, {{"TotalSize", 30'000'000}}), true},
        {"a size of 0", info("disk2s1", "ZERO", "/Volumes/ZERO", true, {{"TotalSize", 0}}), true},
        {"unmounted, not ejectable", info("disk2s1", "DATA", "", false), false},
        {"unmounted, ejectable", info("disk2s1", "STICK", "", true), true},
        {"a disk image", info("disk2s1", "DMG", "/Volumes/DMG", true, {{"BusProtocol", "Disk Image"}}), false},
        {"EFI by its info", info("disk2s1", "EFI", "/Volumes/EFI", true, {{"Content", "EFI"}}), false},
        {"an empty name, internal", info("disk2s1", "", "/mnt/x", false), false},
        {"an empty name, external", info("disk2s1", "", "/Volumes/x", true), true},
        {"the update volume, internal", info("disk2s1", "U", "/System/Volumes/Update", false), false},
        {"xART, ejectable", info("disk2s1", "xART", "/Volumes/xART", true), true},
        {"Hardware, internal", info("disk2s1", "Hardware", "/Volumes/Hardware", false), false},
        {"VM by its disk-arbitration name", info("disk2s1", "Other", "/Volumes/O", true, {{"DAVolumeName", "VM"}}), false},
        {"Preboot, not mounted", info("disk2s1", "Preboot", "", true), false},
    };
    for (const auto& c : cases) {
        tool.setList({Dictionary{{"DeviceIdentifier", "disk2"}, {"Content", "GUID_partition_scheme"},
                                 {"Partitions", Array{child("disk2s1")}}}});
        // The same identifier is used for every row, so each row's info takes the place of the
        // previous one.
        tool.setInfo("disk2s1", c.childInfo);
        EXPECT_EQ(names().size(), c.shown ? 1u : 0u) << c.what;
    }
}

TEST_F(VolumeMgrTest, AnExternalDiskHidesOnlyItsOwnPrebootAndRecovery) {
    tool.setList({Dictionary{{"DeviceIdentifier", "disk4"},
                             {"APFSVolumes", Array{child("disk4s1"), child("disk4s2"), child("disk4s3")}}}});
    // All three volumes report the same two identifiers, so the choice must come from comparing
    // them with the volume's own: disk4s1 and disk4s2 match, disk4s3 does not, although it is also
    // called Preboot.
    const Dictionary ids{{"BooterDeviceIdentifier", "disk4s1"}, {"RecoveryDeviceIdentifier", "disk4s2"}};
    tool.setInfo("disk4s1", info("disk4s1", "Preboot", "/Volumes/Preboot", true, ids));
    tool.setInfo("disk4s2", info("disk4s2", "Recovery", "/Volumes/Recovery", true, ids));
    tool.setInfo("disk4s3", info("disk4s3", "Preboot", "/Volumes/Preboot 1", true, ids));
    EXPECT_EQ(names(), std::vector<std::string>{"Preboot"});
    // The comma operator resets the guard before the second listing starts. The path is checked
    // because two volumes share the name, so the name alone doesn't prove which one was kept.
    auto volumes = (CVolumeMgr::changeIValue(), CVolumeMgr().enumDiskVolumesInfo());
    EXPECT_EQ(*volumes->at(0).at("volumePath").asString(), "disk4s3");
}

TEST_F(VolumeMgrTest, DescriptionsAndRecords) {
    // A free space of 0 is replaced by the container's free space. The size text uses decimal
    // units: 12,345,000,000 bytes are 12.345 GB, shown as 12.35 GB.
    const Dictionary description = CVolumeMgr::MakeVolumeInfo(
        info("disk1s1", "", "/", false, {{"FreeSpace", 0}, {"APFSContainerFree", int64_t{12'345'000'000}}}));
    EXPECT_EQ(*description.at("volumeName").asString(), "Untitled");
    EXPECT_EQ(*description.at("FreeSpace").asString(), "12345000000");
    EXPECT_EQ(*description.at("volumeFreeSize").asString(), "12.35 GB");
    // The description holds the free space as text, and the record turns it back into a number
    // without losing digits.
    const VolumeObj v = VolumeObj::fromDescription(description);
    EXPECT_EQ(v.volumeFreeSizeNum, 12'345'000'000);
    EXPECT_EQ(v.volumeTotalSizeNum, 500'000'000'000);
    EXPECT_EQ(v.volumeMountPoint, "/");
    EXPECT_EQ(v.diskUUID, "UUID-disk1s1");
    EXPECT_FALSE(v.bCanEject);
    EXPECT_TRUE(v.isWritable);
}

TEST_F(VolumeMgrTest, UnreadableOutputGivesNothingAndSkipsOnlyWhatItConcerns) {
    // XML that breaks off gives an empty list, not the refused result, which would contain
    // "<nil>".
    tool.setListBytes("<plist><dict><key>AllDisksAndPartitions</key><array><dict>");
    EXPECT_TRUE(names().empty());
    // This one parses, but the key holds a string where an array is expected.
    tool.setListBytes(plist::toXml(Dictionary{{"AllDisksAndPartitions", "not a list"}}));
    EXPECT_TRUE(names().empty());
    // Three of the four entries are unusable: one whose info can't be parsed, one without an
    // identifier and one that is no dictionary. The good one between them must still be listed.
    tool.setList({Dictionary{{"DeviceIdentifier", "disk2"},
                             {"Partitions", Array{child("disk2s1"), child("disk2s2"), Dictionary{}, "junk"}}}});
    tool.setInfoBytes("disk2s1", "\xff\xfe not a property list");
    tool.setInfo("disk2s2", info("disk2s2", "GOOD", "/Volumes/GOOD", true));
    EXPECT_EQ(names(), std::vector<std::string>{"GOOD"});
}

TEST_F(VolumeMgrTest, TheListingGuardHoldsForASecond) {
    tool.setList({});
    // An empty list still counts as a successful listing, and it starts the guard's delay.
    ASSERT_TRUE(CVolumeMgr().enumDiskVolumesInfo());
    EXPECT_FALSE(CVolumeMgr().enumDiskVolumesInfo());
    queue->advance(std::chrono::milliseconds(999));
    EXPECT_FALSE(CVolumeMgr().enumDiskVolumesInfo());
    // 999 + 1 ms completes the second, so the limit itself already allows a listing.
    queue->advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(CVolumeMgr().enumDiskVolumesInfo());
    // Four attempts but two tool calls: a refused listing returns before it runs the tool.
    EXPECT_EQ(tool.callsOf("list"), 2u);
}

TEST_F(VolumeMgrTest, DeviceIdentifiersReachTheToolAsOneArgument) {
    const std::string hostile = "disk2s1; touch pwned $(id)";
    tool.setList({Dictionary{{"DeviceIdentifier", "disk2"}, {"Partitions", Array{child(hostile)}}}});
    // The result is of no interest; the call is made for the commands it leaves behind.
    names();
    const auto calls = tool.calls();
    // One call for the list and one for the partition's info. A split identifier would change the
    // second call's arguments.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1], (std::vector<std::string>{"info", "-plist", "/dev/" + hostile}));
}

}  // namespace
}  // namespace mm
