/*
 * Builds the list of shown volumes by running diskutil and filtering its property-list output.
 * enumDiskVolumesInfo takes the listing guard, reads the overall layout and passes each whole disk
 * to addVolumesOfDisk, which asks EUGetDiskInfo about the candidates, turns the answers into
 * descriptions with MakeVolumeInfo and lets childIsShown judge the children. The two stored
 * identifiers carry over between the children of one disk and are reset for the next.
 * VolumeObj::fromDescription later turns a description into a typed record.
 */
#include "core/disks/VolumeMgr.h"

#include <atomic>
#include <chrono>
#include <set>

#include "core/common/CommUti.h"
#include "core/common/Dispatch.h"
#include "core/common/Log.h"
#include "core/disks/Texts.h"
#include "core/disks/VolumeObj.h"
#include "core/removal/CommandRunner.h"
#include "core/removal/ToolSearchPath.h"

namespace mm {

namespace {

using plist::Dictionary;

// Process-wide, as every listing asks the same tool through the same output file.
struct ListingGuard {
    // True from the start of a listing until the delayed changeIValue call clears it.
    std::atomic<bool> set{false};
    dispatch::Receiver receiver;
};
ListingGuard& listingGuard() {
    static ListingGuard guard;
    return guard;
}

const std::string* text(const Dictionary& d, const char* key) {
    auto it = d.find(key);
    return it == d.end() ? nullptr : it->second.asString();
}
// A missing key or a value that is not a string matches nothing, so a rule built on this does not
// apply to it.
bool is(const Dictionary& d, const char* key, const std::set<std::string>& literals) {
    const std::string* value = text(d, key);
    return value && literals.count(*value);
}
// Missing, not a string and zero-length all count as empty; callers that must tell a missing key
// from an empty text use text() instead.
bool empty(const Dictionary& d, const char* key) {
    const std::string* value = text(d, key);
    return !value || value->empty();
}
bool boolean(const Dictionary& d, const char* key) {
    auto it = d.find(key);
    const bool* b = it == d.end() ? nullptr : it->second.asBool();
    return b && *b;
}
// A missing key and a value without an integer both read as 0, so callers cannot tell them from a
// real zero.
int64_t number(const Dictionary& d, const char* key) {
    auto it = d.find(key);
    if (it == d.end()) return 0;
    return it->second.integerValue().value_or(0);
}
const plist::Array* array(const Dictionary& d, const char* key) {
    auto it = d.find(key);
    return it == d.end() ? nullptr : it->second.asArray();
}

// Returns a copy, because the parsed value that owns the dictionary ends with this function.
std::optional<Dictionary> readDictionary(const std::optional<std::string>& path) {
    if (!path) return std::nullopt;
    auto value = plist::readFile(*path);
    if (!value || !value->asDictionary()) return std::nullopt;
    return *value->asDictionary();
}

}  // namespace

void CVolumeMgr::changeIValue() {
    listingGuard().set = false;
}

std::optional<Dictionary> CVolumeMgr::EUGetDiskInfo(const char* deviceIdentifier) {
    if (!deviceIdentifier) return std::nullopt;
    // The identifier comes from the tool's own listing; it still reaches the tool as one argument.
    const auto outcome =
        runCommand(Runner::Exec, {"diskutil", {"info", "-plist", std::string("/dev/") + deviceIdentifier}});
    return readDictionary(outcome.outputPath);
}

Dictionary CVolumeMgr::MakeVolumeInfo(const Dictionary& info) {
    int64_t freeBytes = number(info, "FreeSpace");
    // Zero covers a missing FreeSpace too, so the container's free space steps in: FreeSpace 0
    // with APFSContainerFree 5000 gives "5000". The clamp comes after this step, so a negative
    // FreeSpace becomes 0 without trying the container.
    if (freeBytes == 0) freeBytes = number(info, "APFSContainerFree");
    const int64_t totalBytes = std::max<int64_t>(number(info, "TotalSize"), 0);
    freeBytes = std::max<int64_t>(freeBytes, 0);
    auto copied = [&](const char* key) {
        auto it = info.find(key);
        return it == info.end() ? plist::Value() : it->second;
    };
    // Sizes are stored twice, as plain decimal byte counts and as display texts. The volumePath
    // entry holds the device identifier, not the mount point.
    Dictionary description{
        {"FreeSpace", format("%llu", static_cast<unsigned long long>(freeBytes))},
        {"TotalSize", format("%llu", static_cast<unsigned long long>(totalBytes))},
        {"volumeName", empty(info, "VolumeName") ? std::string("Untitled") : *text(info, "VolumeName")},
        {"volumePath", text(info, "DeviceIdentifier") ? *text(info, "DeviceIdentifier") : std::string()},
        {"volumeTotalSize", convertSize2String(static_cast<uint64_t>(totalBytes))},
        {"volumeFreeSize", convertSize2String(static_cast<uint64_t>(freeBytes))},
    };
    // These keep the type they had in the tool's answer, so booleans stay booleans. Absent keys
    // are left out instead of being stored as null values.
    for (const char* key : {"Writable", "BusProtocol", "Ejectable", "FilesystemName", "MountPoint", "ParentWholeDisk",
                            "DiskUUID"}) {
        plist::Value value = copied(key);
        if (!value.isNull()) description[key] = std::move(value);
    }
    return description;
}

std::optional<std::vector<Dictionary>> CVolumeMgr::enumDiskVolumesInfo() {
    ListingGuard& guard = listingGuard();
    // The exchange tests and sets in one step, so of two simultaneous callers just one goes on to
    // run the tool.
    if (guard.set.exchange(true)) return std::nullopt;
    // Scheduled before the tool runs, so that the early return below also gets its guard cleared.
    // The second counts from the start of the listing, not from its end.
    dispatch::mainAfter(guard.receiver, std::chrono::seconds(1), [] { changeIValue(); });

    const auto outcome = runCommand(Runner::Exec, {"diskutil", {"list", "-plist"}});
    // Status -1 alone is not taken as a missing tool; the search must fail as well. Otherwise the
    // output is still tried.
    if (outcome.exitStatus == -1 && !findTool("diskutil")) {
        logLine(diskstexts::kListError);
        return std::nullopt;
    }
    std::vector<Dictionary> result;
    const auto listing = readDictionary(outcome.outputPath);
    const plist::Array* disks = listing ? array(*listing, "AllDisksAndPartitions") : nullptr;
    // An unreadable listing gives an empty list, which callers can tell from the nullopt of a
    // refused or impossible listing.
    if (!disks) return result;
    for (const auto& entry : *disks) {
        if (const Dictionary* disk = entry.asDictionary()) addVolumesOfDisk(*disk, result);
    }
    return result;
}

void CVolumeMgr::addVolumesOfDisk(const Dictionary& disk, std::vector<Dictionary>& result) {
    const plist::Array* children = array(disk, "Partitions");
    bool fromApfs = false;
    // APFS volumes are looked at only when the disk has no partitions. A disk with neither is
    // dropped if it names a Content, and otherwise goes on as a volume of its own.
    if (!children || children->empty()) {
        children = array(disk, "APFSVolumes");
        fromApfs = children && !children->empty();
        if (!fromApfs && !empty(disk, "Content")) return;
    }
    const bool noChildren = !children || children->empty();
    // The whole disk is described itself in two cases: it holds APFS volumes, or it has no
    // children and no Content. It needs a FilesystemName to be listed and does not pass through
    // childIsShown.
    if (fromApfs || (noChildren && empty(disk, "Content"))) {
        const std::string* id = text(disk, "DeviceIdentifier");
        auto info = EUGetDiskInfo(id ? id->c_str() : nullptr);
        if (info && text(*info, "FilesystemName")) result.push_back(MakeVolumeInfo(*info));
    }
    if (noChildren) return;
    // Forgets the previous disk's identifiers, which childIsShown would otherwise compare with
    // this disk's volumes.
    recoveryIdentifier_.reset();
    booterIdentifier_.reset();
    for (const auto& entry : *children) {
        const Dictionary* child = entry.asDictionary();
        if (!child) continue;
        // a-c: what the listing itself tells.
        if (is(*child, "Content", {"Apple_Boot", "EFI", "Apple_CoreStorage", "Apple_APFS"})) continue;
        // Rejecting a child on the listing's own data saves a run of the tool for its details.
        if (is(*child, "FilesystemName", {"Case-sensitive APFS"})) continue;
        if (is(*child, "MountPoint", {"/System/Volumes/Update/mnt1", "/System/Volumes/Data"})) continue;
        const std::string* id = text(*child, "DeviceIdentifier");
        auto info = EUGetDiskInfo(id ? id->c_str() : nullptr);
        if (!info) continue;  // d
        const Dictionary description = MakeVolumeInfo(*info);
        if (childIsShown(*child, *info, description)) result.push_back(description);
    }
}

// One matching rule hides the volume. Rules g, h, j and m spare ejectable volumes; the others
// apply to them as well.
bool CVolumeMgr::childIsShown(const Dictionary&, const Dictionary& info, const Dictionary& description) {
    const bool ejectable = boolean(info, "Ejectable");
    if (is(info, "BusProtocol", {"Disk Image"})) return false;                      // e
    if (is(info, "Content", {"Apple_Boot", "EFI", "Apple_CoreStorage"})) return false;  // f
    if (empty(info, "MountPoint") && !ejectable) return false;                      // g
    // Only a name that is present but empty counts here; a volume without the key passes this
    // rule, as does one with size 0.
    if (text(info, "VolumeName") && text(info, "VolumeName")->empty() && number(info, "TotalSize") != 0 &&
        !ejectable)
        return false;  // h
    if (is(info, "MountPoint", {"/System/Volumes/Update/mnt1"})) return false;  // i
    if (is(info, "MountPoint",
           {"/System/Volumes/Update", "/System/Volumes/iSCPreboot", "/System/Volumes/xarts", "/System/Volumes/Hardware"}) &&
        !ejectable)
        return false;  // j
    if (is(info, "MountPoint", {"/System/Volumes/Data", "/System/Volumes/VM"})) return false;  // k
    const int64_t total = number(info, "TotalSize");
    // A size of 0 passes, since it may just mean that none was reported: 29,999,999 bytes is
    // hidden, 30,000,000 is not.
    if (total >= 1 && total <= 29'999'999) return false;  // l
    if (is(description, "volumeName", {"iSCPreboot", "xART", "Hardware"}) && !ejectable) return false;  // m
    if (is(description, "volumeName", {"Preboot", "Recovery", "VM"})) {  // n
        if (empty(info, "MountPoint")) return false;
        // Taken from the first mounted volume with one of these names and kept for the disk's
        // later children. A missing identifier is stored as an empty string, so that it counts as
        // looked up.
        if (!recoveryIdentifier_ || !booterIdentifier_) {
            const std::string* recovery = text(info, "RecoveryDeviceIdentifier");
            const std::string* booter = text(info, "BooterDeviceIdentifier");
            recoveryIdentifier_ = recovery ? *recovery : std::string();
            booterIdentifier_ = booter ? *booter : std::string();
        }
        const std::string* own = text(info, "DeviceIdentifier");
        // Hidden only when the volume is the very one referred to: with a stored recovery
        // identifier of "disk1s3", a Recovery volume on disk1s3 goes, while one on disk2s3 moves
        // on to the last rule.
        if (own && is(description, "volumeName", {"Recovery"}) && *own == *recoveryIdentifier_) return false;
        if (own && is(description, "volumeName", {"Preboot"}) && *own == *booterIdentifier_) return false;
    }
    if (is(info, "DAVolumeName", {"iSCPreboot", "VM", "Recovery", "Update", "EFI"})) return false;  // o
    return true;
}

// Keys missing from the description leave empty strings, false or 0 in the record.
VolumeObj VolumeObj::fromDescription(const Dictionary& d) {
    auto str = [&](const char* key) { return text(d, key) ? *text(d, key) : std::string(); };
    VolumeObj v;
    v.volumeName = str("volumeName");
    v.BusProtocol = str("BusProtocol");
    v.bCanEject = boolean(d, "Ejectable");
    v.volumeTotalSize = str("volumeTotalSize");
    v.diskType = str("FilesystemName");
    v.volumeFreeSize = str("volumeFreeSize");
    v.volumePath = str("volumePath");
    v.parentWholeDisk = str("ParentWholeDisk");
    v.volumeMountPoint = str("MountPoint");
    v.diskUUID = str("DiskUUID");
    v.volumeTotalSizeNum = number(d, "TotalSize");
    v.volumeFreeSizeNum = number(d, "FreeSpace");
    v.isWritable = boolean(d, "Writable");
    return v;
}

}  // namespace mm
