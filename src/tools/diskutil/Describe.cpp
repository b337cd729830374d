/*
 * Builds the property lists for the disk listing and for one device from a HostLayout that was
 * read beforehand. fileSystemName is the pivot: an empty answer means the device is no volume, and
 * this decides which keys an entry gets, whether it is listed among the volumes and what a whole
 * disk shows as its content. Bus and ejectability are judged on the whole disk a partition belongs
 * to, so both public queries look that disk up first.
 */
#include "tools/diskutil/Describe.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace mm::diskutil {

namespace {

// The lambda takes unsigned char because tolower is undefined for negative values; the tables
// below have lower-case keys and rely on this.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Partition contents by partition type (GPT type GUIDs and MBR type bytes).
std::string partitionContent(const BlockDevice& d) {
    static const std::map<std::string, std::string> kByType = {
        {"c12a7328-f81f-11d2-ba4b-00a0c93ec93b", "EFI"},
        {"0xef", "EFI"},
        {"21686148-6449-6e6f-744e-656564454649", "BIOS Boot"},
        {"0657fd6d-a4ab-43c4-84e5-0933c84b4f4f", "Linux Swap"},
        {"0x82", "Linux Swap"},
        {"e6d6d379-f507-44c2-a23c-238f2a3df928", "Linux LVM"},
        {"0x8e", "Linux LVM"},
        {"ebd0a0a2-b9e5-4433-87c0-68b6b72699c7", "Microsoft Basic Data"},
        {"0x7", "Microsoft Basic Data"},
        {"0xb", "DOS_FAT_32"},
        {"0xc", "DOS_FAT_32"},
        {"48465300-0000-11aa-aa11-00306543ecac", "Apple_HFS"},
        {"7c3457ef-0000-11aa-aa11-00306543ecac", "Apple_APFS"},
    };
    // The type recorded in the partition table outranks what was found inside the partition; a
    // swap area under an unlisted type is still recognised by its content.
    if (auto it = kByType.find(lower(d.partType)); it != kByType.end()) return it->second;
    if (d.fsType == "swap") return "Linux Swap";
    return "Linux Filesystem";
}

// A partition table comes first, so a disk with type "gpt" answers GUID_partition_scheme whatever
// else was detected on it. A disk without one that holds an LVM physical volume answers with that
// type's own name.
std::string wholeDiskContent(const BlockDevice& d) {
    if (d.partTableType == "gpt") return "GUID_partition_scheme";
    if (d.partTableType == "dos") return "FDisk_partition_scheme";
    if (!d.partTableType.empty()) return d.partTableType + "_partition_scheme";
    // A disk that carries a file system of its own shows that volume; one with swap or a container is
    // no volume.
    if (d.fsType.empty() || !fileSystemName(d).empty()) return "";
    if (d.fsType == "swap") return "Linux Swap";
    return d.fsType;
}

std::string content(const BlockDevice& d) {
    return d.isWholeDisk() ? wholeDiskContent(d) : partitionContent(d);
}

plist::Dictionary listEntry(const BlockDevice& d) {
    plist::Dictionary entry{{"DeviceIdentifier", d.name}, {"Content", content(d)}, {"Size", d.size}};
    // Volume keys are left out for swap and containers, while an unmounted or unnamed volume keeps
    // them.
    if (!fileSystemName(d).empty()) {
        entry["VolumeName"] = d.label;
        entry["MountPoint"] = d.mountPoint();
    }
    return entry;
}

}  // namespace

// Compares in lower case because the reported types mix cases ("crypto_LUKS", "LVM2_member"). The
// empty type is in the no-volume list, so a device with nothing detected is no volume either.
std::string fileSystemName(const BlockDevice& d) {
    const std::string type = lower(d.fsType);
    if (type == "vfat" || type == "msdos") {
        if (d.fsVersion == "FAT32" || d.fsVersion == "FAT16" || d.fsVersion == "FAT12")
            return "MS-DOS (" + d.fsVersion + ")";
        return "MS-DOS (FAT)";
    }
    static const std::map<std::string, std::string> kNames = {
        {"exfat", "ExFAT"},
        {"ntfs", "Windows NT File System (NTFS)"},
        {"hfsplus", "Mac OS Extended (Journaled)"},
        {"hfs", "Mac OS Standard"},
        {"apfs", "APFS"},
        {"iso9660", "ISO 9660"},
        {"udf", "UDF"},
    };
    if (auto it = kNames.find(type); it != kNames.end()) return it->second;
    static const char* kNoVolume[] = {"", "swap", "lvm2_member", "crypto_luks", "linux_raid_member", "zfs_member"};
    for (const char* none : kNoVolume)
        if (type == none) return "";
    return d.fsType;  // ext4, xfs, btrfs... by their own names
}

// Goes from the surest evidence to the weakest: a disk image is one whatever carries it, then
// comes the reported transport, then the kernel's device name. A partition such as nvme0n1p2 is
// judged by nvme0n1; if that disk is not in the layout, by itself.
std::string busProtocol(const HostLayout& layout, const BlockDevice& device) {
    const BlockDevice* disk = layout.wholeDiskOf(device);
    const BlockDevice& d = disk ? *disk : device;
    if (d.diskImage) return "Disk Image";
    static const std::map<std::string, std::string> kByTransport = {
        {"usb", "USB"},          {"nvme", "PCI-Express"}, {"sata", "SATA"},     {"ata", "ATA"},
        {"sas", "SAS"},          {"spi", "SCSI"},         {"fc", "Fibre Channel"}, {"iscsi", "iSCSI"},
        {"mmc", "Secure Digital"}, {"ieee1394", "FireWire"}, {"virtio", "Virtual Interface"},
    };
    if (auto it = kByTransport.find(lower(d.transport)); it != kByTransport.end()) return it->second;
    if (d.name.rfind("nvme", 0) == 0) return "PCI-Express";
    if (d.name.rfind("vd", 0) == 0) return "Virtual Interface";
    if (d.name.rfind("mmcblk", 0) == 0) return "Secure Digital";
    // Neither of these has a transport to report, so the name prefix has to decide.
    if (d.name.rfind("zram", 0) == 0 || d.name.rfind("ram", 0) == 0) return "RAM";
    if (d.type == "loop") return "Disk Image";
    return "Unknown";
}

bool ejectable(const HostLayout& layout, const BlockDevice& device) {
    const BlockDevice* disk = layout.wholeDiskOf(device);
    const BlockDevice& d = disk ? *disk : device;
    // The partition's own flags count too, so a flag set on either level is enough.
    return d.removable || d.hotplug || device.removable || device.hotplug || d.diskImage || lower(d.transport) == "usb";
}

// The flat name lists keep the order of the nested one: a disk sda with one ext4 partition sda1
// gives AllDisks sda, sda1, WholeDisks sda and VolumesFromDisks sda1.
plist::Value describeList(const HostLayout& layout) {
    plist::Array all, allDisks, wholeDisks, volumes;
    for (const auto& disk : layout.disks) {
        plist::Dictionary entry = listEntry(disk);
        allDisks.push_back(disk.name);
        wholeDisks.push_back(disk.name);
        if (!fileSystemName(disk).empty()) volumes.push_back(disk.name);
        plist::Array partitions;
        for (const auto& part : disk.partitions) {
            partitions.push_back(listEntry(part));
            allDisks.push_back(part.name);
            if (!fileSystemName(part).empty()) volumes.push_back(part.name);
        }
        // A disk without partitions has no Partitions key at all, rather than an empty array.
        if (!partitions.empty()) entry["Partitions"] = partitions;
        all.push_back(std::move(entry));
    }
    return plist::Dictionary{{"AllDisksAndPartitions", all},
                             {"AllDisks", allDisks},
                             {"WholeDisks", wholeDisks},
                             {"VolumesFromDisks", volumes}};
}

// Internal is simply the opposite of Ejectable. Writable also looks at how the volume is mounted,
// WritableMedia at the device's flag alone, so a read-only mount on a writable disk gives false
// and true. DiskUUID prefers the partition's id and falls back to the file system's.
plist::Value describeInfo(const HostLayout& layout, const BlockDevice& d) {
    const BlockDevice* disk = layout.wholeDiskOf(d);
    const bool canEject = ejectable(layout, d);
    plist::Dictionary info{
        {"DeviceIdentifier", d.name},
        {"DeviceNode", d.path},
        {"Content", content(d)},
        {"WholeDisk", d.isWholeDisk()},
        {"ParentWholeDisk", disk ? disk->name : d.name},
        {"TotalSize", d.size},
        {"Size", d.size},
        {"BusProtocol", busProtocol(layout, d)},
        {"Ejectable", canEject},
        {"Removable", d.removable || (disk && disk->removable)},
        {"Internal", !canEject},
        {"Writable", !mountedReadOnly(layout, d)},
        {"WritableMedia", !d.readOnly},
        {"MountPoint", d.mountPoint()},
        {"DiskUUID", d.partUuid.empty() ? d.uuid : d.partUuid},
        {"RecoveryDeviceIdentifier", std::string()},
        {"BooterDeviceIdentifier", std::string()},
    };
    // Same test as in the listing, so both agree on what is a volume.
    if (const std::string name = fileSystemName(d); !name.empty()) {
        info["FilesystemName"] = name;
        info["FilesystemUserVisibleName"] = name;
        info["FilesystemType"] = lower(d.fsType);
        info["VolumeName"] = d.label;
        info["DAVolumeName"] = d.label;  // the disk-arbitration description's volume name
        info["VolumeUUID"] = d.uuid;
        info["FreeSpace"] = freeBytes(layout, d);
    }
    return info;
}

}  // namespace mm::diskutil
