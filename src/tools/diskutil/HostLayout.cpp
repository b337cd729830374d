/*
 * Reads the host's block devices into a HostLayout and answers questions about it. readHostLayout
 * takes lsblk's JSON, or a fixture file named by the environment, and layoutFromLsblkJson flattens
 * the device tree into disks with one level of partitions. On a live host, gaps in the file-system
 * facts are then filled from blkid and the mount table. Lookups return pointers into the layout's
 * own vectors, so they hold only while the layout exists and its lists stay unchanged.
 */
#include "tools/diskutil/HostLayout.h"

#include <sys/statvfs.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "tools/diskutil/Json.h"
#include "tools/diskutil/MountTable.h"
#include "tools/diskutil/Run.h"

namespace mm::diskutil {

namespace {

// lsblk uses these names in lower case as JSON keys, and deviceFrom reads them that way; a new
// column needs a change in both places.
const char* kColumns =
    "NAME,PATH,TYPE,SIZE,FSTYPE,FSVER,LABEL,UUID,PARTUUID,PARTTYPE,PTTYPE,MOUNTPOINTS,RM,HOTPLUG,RO,TRAN,"
    "MAJ:MIN,FSAVAIL";

// A file that cannot be opened reads as empty text; the loop-device test in deviceFrom depends on
// that.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> mountPointsOf(const JsonValue& node) {
    std::vector<std::string> points;
    if (const JsonArray* list = node.array("mountpoints")) {
        for (const auto& entry : *list) {
            // lsblk lists null for a device that is not mounted, and such entries are skipped. The
            // single "mountpoint" key is the fallback when the list is absent.
            if (const auto* point = std::get_if<std::string>(&entry.v)) points.push_back(*point);
        }
    } else if (std::string single = node.text("mountpoint"); !single.empty()) {
        points.push_back(single);
    }
    return points;
}

BlockDevice deviceFrom(const JsonValue& node, const std::string& parent, const std::string& sysRoot) {
    BlockDevice d;
    d.name = node.text("name");
    d.path = node.text("path").empty() ? "/dev/" + d.name : node.text("path");
    d.type = node.text("type");
    d.parent = parent;
    d.size = node.number("size");
    d.fsType = node.text("fstype");
    d.fsVersion = node.text("fsver");
    d.label = node.text("label");
    d.uuid = node.text("uuid");
    d.partUuid = node.text("partuuid");
    d.partType = node.text("parttype");
    d.partTableType = node.text("pttype");
    d.majMin = node.text("maj:min");
    d.mountPoints = mountPointsOf(node);
    d.removable = node.truth("rm");
    d.hotplug = node.truth("hotplug");
    d.readOnly = node.truth("ro");
    d.transport = node.text("tran");
    // A null here means lsblk knows no figure, so the field keeps its default instead of taking a
    // converted null.
    if (const JsonValue* avail = node.find("fsavail"); avail && !std::holds_alternative<std::monostate>(avail->v))
        d.fsAvail = node.number("fsavail");
    // A loop device counts as a disk image when the kernel names a file behind it; an unattached
    // one has no such entry.
    if (d.type == "loop" && parent.empty()) {
        std::string backing = readFile(sysRoot + "/block/" + d.name + "/loop/backing_file");
        d.diskImage = !backing.empty();
    }
    return d;
}

// The file-system type of a mount point as the kernel's mount table names it.
std::string mountedType(const std::string& point) {
    std::string type;
    forEachMount([&](const MountEntry& m) {
        // Later entries overwrite earlier ones, so with mounts stacked on one point the last one
        // visited decides.
        if (m.mountPoint == point) type = m.fileSystemType;
    });
    return type;
}

// Where no device manager runs (containers, early boot), lsblk knows no file-system facts; blkid
// reads them off the device itself when we may read it, and the mount table knows the type of what
// is mounted.
void completeFromHost(BlockDevice& d) {
    // A type from lsblk means its other facts are there too, so the probe is skipped.
    if (!d.fsType.empty()) return;
    // The udev form, whose "_ENC" values carry every byte that is not plain as \xHH.
    const Ran ran = runCaptured({"blkid", "-p", "-o", "udev", d.path}, true);
    // A failed probe leaves no lines to read, and the mount table at the end is still consulted.
    std::stringstream lines(ran.exitStatus == 0 ? ran.output : std::string());
    std::string line, tableType;
    while (std::getline(lines, line)) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        std::string value;
        for (size_t i = eq + 1; i < line.size(); ++i) {
            // "My\x20Disk" becomes "My Disk": the two hex digits form one byte, and skipping 3
            // plus the loop's own step passes all four characters. The length test makes sure both
            // digits exist before they are read.
            if (line.compare(i, 2, "\\x") == 0 && i + 3 < line.size() && std::isxdigit(static_cast<unsigned char>(line[i + 2])) &&
                std::isxdigit(static_cast<unsigned char>(line[i + 3]))) {
                value += static_cast<char>(std::strtol(line.substr(i + 2, 2).c_str(), nullptr, 16));
                i += 3;
            } else {
                value += line[i];
            }
        }
        if (key == "ID_FS_TYPE") d.fsType = value;
        else if (key == "ID_FS_VERSION") d.fsVersion = value;
        else if (key == "ID_FS_LABEL_ENC") d.label = value;
        else if (key == "ID_FS_UUID_ENC") d.uuid = value;
        else if (key == "ID_PART_ENTRY_UUID" && d.partUuid.empty()) d.partUuid = value;
        else if (key == "ID_PART_ENTRY_TYPE" && d.partType.empty()) d.partType = value;
        else if (key == "ID_PART_TABLE_TYPE") tableType = value;
    }
    // A FAT boot sector also looks like a DOS partition table; a file system found wins.
    if (d.fsType.empty() && d.partTableType.empty()) d.partTableType = tableType;
    if (d.fsType.empty() && !d.mountPoints.empty()) d.fsType = mountedType(d.mountPoint());
}

// Answers the first match but counts all of them, so a caller can tell a unique hit from an
// ambiguous one. The count is added to, not reset: it must start at 0.
const BlockDevice* findIn(const std::vector<BlockDevice>& disks, const std::function<bool(const BlockDevice&)>& match,
                          int& count) {
    const BlockDevice* found = nullptr;
    for (const auto& disk : disks) {
        if (match(disk)) {
            found = found ? found : &disk;
            ++count;
        }
        for (const auto& part : disk.partitions) {
            if (match(part)) {
                found = found ? found : &part;
                ++count;
            }
        }
    }
    return found;
}

}  // namespace

const BlockDevice* HostLayout::find(const std::string& name) const {
    int count = 0;
    return findIn(disks, [&](const BlockDevice& d) { return d.name == name; }, count);
}

// Null when the parent's name is not in the layout, so callers need a fallback.
const BlockDevice* HostLayout::wholeDiskOf(const BlockDevice& device) const {
    return device.isWholeDisk() ? &device : find(device.parent);
}

std::optional<HostLayout> layoutFromLsblkJson(const std::string& json, const std::string& sysRoot) {
    const auto document = parseJson(json);
    const JsonArray* top = document ? document->array("blockdevices") : nullptr;
    if (!top) return std::nullopt;
    HostLayout layout;
    // Deeper devices (the volumes of an LVM or an encrypted partition) are disks of their own, as
    // logical volumes are on a Mac.
    std::function<void(const JsonValue&)> addDisk = [&](const JsonValue& node) {
        // A std::function, because the lambda calls itself by name for devices further down.
        if (!std::holds_alternative<JsonObject>(node.v)) return;
        BlockDevice disk = deviceFrom(node, "", sysRoot);
        // lsblk repeats a volume under each device it rests on, such as a logical volume spanning
        // two partitions; the first appearance is kept.
        if (disk.name.empty() || layout.find(disk.name)) return;
        std::vector<const JsonValue*> deeper;
        if (const JsonArray* children = node.array("children")) {
            for (const auto& child : *children) {
                if (child.text("type") == "part") {
                    disk.partitions.push_back(deviceFrom(child, disk.name, sysRoot));
                    // For sda > sda2 (part) > cryptroot > vg-root, sda2 becomes a partition of
                    // sda, while cryptroot and then vg-root become disks of their own.
                    if (const JsonArray* grand = child.array("children"))
                        for (const auto& g : *grand) deeper.push_back(&g);
                } else {
                    deeper.push_back(&child);
                }
            }
        }
        // The disk goes in before its deeper devices, so they follow it in the list and the
        // duplicate test can see it.
        layout.disks.push_back(std::move(disk));
        for (const JsonValue* node2 : deeper) addDisk(*node2);
    };
    for (const auto& node : *top) addDisk(node);
    return layout;
}

std::optional<HostLayout> readHostLayout() {
    const char* sys = std::getenv("MM_DISKUTIL_SYS");
    const std::string sysRoot = sys && *sys ? sys : "/sys";
    // An empty variable counts as unset. A fixture skips lsblk and blkid, and fromFixture keeps
    // later queries from asking this host about mount points that belong to another.
    if (const char* fixture = std::getenv("MM_DISKUTIL_LSBLK"); fixture && *fixture) {
        auto layout = layoutFromLsblkJson(readFile(fixture), sysRoot);
        if (!layout) {
            fail(std::string("cannot read the disk layout in ") + fixture);
            return std::nullopt;
        }
        layout->fromFixture = true;
        return layout;
    }
    // --bytes makes the sizes plain numbers rather than text such as "1.8T".
    const Ran ran = runCaptured({"lsblk", "--json", "--bytes", "-o", kColumns});
    auto layout = ran.exitStatus == 0 ? layoutFromLsblkJson(ran.output, sysRoot) : std::nullopt;
    if (!layout) {
        fail("cannot list the disks of this host (lsblk failed)");
        return std::nullopt;
    }
    for (auto& disk : layout->disks) {
        completeFromHost(disk);
        for (auto& part : disk.partitions) completeFromHost(part);
    }
    return layout;
}

int64_t freeBytes(const HostLayout& layout, const BlockDevice& device) {
    if (device.mountPoints.empty()) return 0;
    if (!layout.fromFixture) {
        struct statvfs vfs {};
        // f_bavail is the space open to ordinary users, counted in units of f_frsize: 1000 blocks
        // of 4096 are 4096000 bytes. Widening before the product keeps it in 64 bits. If the call
        // fails, lsblk's figure is used.
        if (::statvfs(device.mountPoint().c_str(), &vfs) == 0)
            return static_cast<int64_t>(vfs.f_bavail) * static_cast<int64_t>(vfs.f_frsize);
    }
    return device.fsAvail > 0 ? device.fsAvail : 0;
}

bool mountedReadOnly(const HostLayout& layout, const BlockDevice& device) {
    if (device.readOnly) return true;
    if (device.mountPoints.empty() || layout.fromFixture) return false;
    struct statvfs vfs {};
    // A mount point that cannot be queried counts as writable.
    return ::statvfs(device.mountPoint().c_str(), &vfs) == 0 && (vfs.f_flag & ST_RDONLY);
}

// Tries a device name first, with or without /dev/, then reads the text by its form: a volume
// label under /Volumes/, another absolute path as a mount point, anything else as a UUID. `error`
// is written only when null is returned.
const BlockDevice* resolveDevice(const HostLayout& layout, const std::string& what, std::string& error) {
    std::string name = what;
    if (name.rfind("/dev/", 0) == 0) name = name.substr(5);
    if (const BlockDevice* d = layout.find(name)) return d;

    int count = 0;
    const BlockDevice* found = nullptr;
    if (what.rfind("/Volumes/", 0) == 0) {
        std::string volume = what.substr(9);
        while (!volume.empty() && volume.back() == '/') volume.pop_back();
        // A mounted volume of that name first; an unmounted one only when it is the only one.
        found = findIn(layout.disks, [&](const BlockDevice& d) { return d.label == volume && !d.mountPoints.empty(); },
                       count);
        // Two mounted volumes of the same name leave count at 2 and end as ambiguous; the wider
        // search runs only while it is still 0.
        if (count == 0) found = findIn(layout.disks, [&](const BlockDevice& d) { return d.label == volume; }, count);
    } else if (!what.empty() && what.front() == '/') {
        std::string point = what;
        while (point.size() > 1 && point.back() == '/') point.pop_back();
        // The whole path must equal a mount point, so a folder inside a volume does not find it;
        // the loop above leaves "/" itself intact.
        found = findIn(layout.disks,
                       [&](const BlockDevice& d) {
                           for (const auto& p : d.mountPoints)
                               if (p == point) return true;
                           return false;
                       },
                       count);
    } else if (!what.empty()) {
        found = findIn(layout.disks, [&](const BlockDevice& d) { return d.uuid == what || d.partUuid == what; }, count);
    }
    if (count == 1) return found;
    error = count == 0 ? "could not find disk: " + what : what + " names more than one volume";
    return nullptr;
}

}  // namespace mm::diskutil
