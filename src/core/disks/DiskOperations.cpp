/*
 * Decides which actions the disk screen offers for a volume, turns typed text into names and
 * format plans, and runs diskutil to carry them out. renameName and planFormat only compute; the
 * caller passes their results on to renameVolume or formatVolume. Each operation returns false
 * without starting the tool when the identifier it needs is empty. Volumes are taken by const
 * reference, so a successful operation leaves the VolumeObj as it was, and new values come only
 * from a fresh listing.
 */
#include "core/disks/DiskOperations.h"

#include <algorithm>
#include <cctype>

#include "core/removal/CommandRunner.h"

namespace mm {

namespace {

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}
// Only `text` is lowered, so `part` must be given in lower case: "apfs" finds "APFS", while "APFS"
// would find nothing.
bool contains(const std::string& text, const char* part) {
    return lower(text).find(part) != std::string::npos;
}

bool run(Runner runner, std::vector<std::string> arguments) {
    return runCommand(runner, {"diskutil", std::move(arguments)}).succeeded();
}

}  // namespace

bool isVolumeMounted(const VolumeObj& v) {
    // Volumes of one APFS container share its free space, so a non-zero figure says nothing about
    // this volume; its mount point decides.
    if (v.volumeFreeSizeNum != 0 && v.diskType != "APFS") return true;
    return !v.volumeMountPoint.empty();
}

// `row` supplies the eject flag and the "/" test that keeps format off the startup volume; the
// rest comes from `selected`.
RowButtons rowButtons(const VolumeObj& row, const VolumeObj& selected) {
    const bool mounted = isVolumeMounted(selected);
    RowButtons b;
    b.rename = !contains(selected.diskType, "ntfs") && mounted;
    b.format = row.volumeMountPoint != "/" && mounted;
    b.eject = row.bCanEject;
    b.open = mounted;
    b.mount = selected.bCanEject;
    b.firstAid = mounted;
    b.mountShowsUnmount = mounted;
    return b;
}

std::string upperCut(const std::string& name, size_t count) {
    std::string out;
    size_t characters = 0;
    for (size_t i = 0; i < name.size() && characters < count; ++characters) {
        const unsigned char lead = static_cast<unsigned char>(name[i]);
        // The lead byte gives the character's length: 0xE6 >> 4 is 0xE, so three bytes. A stray
        // continuation byte counts as one character.
        size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
        // A sequence broken off at the end of the name is clamped, so `i` stops exactly at
        // name.size().
        length = std::min(length, name.size() - i);
        if (length == 1) out += static_cast<char>(std::toupper(lead));
        else out.append(name, i, length);
        i += length;
    }
    return out;
}

std::optional<std::string> renameName(const VolumeObj& volume, const std::string& typed) {
    if (typed.empty() || typed == " ") return std::nullopt;
    if (contains(volume.diskType, "fat32")) return upperCut(typed, 11);
    return typed;
}

std::string fileSystemForType(const std::string& typeText) {
    return typeText == "Mac OS扩展" ? "Journaled HFS+" : typeText;
}

FormatPlan planFormat(const VolumeObj& volume, const std::string& typedName, const std::string& typeText) {
    FormatPlan plan;
    plan.apfs = contains(volume.diskType, "apfs");
    plan.name = typedName;
    if (plan.apfs) {
        plan.fileSystem = "APFS";
        return plan;
    }
    if (plan.name.empty() || plan.name == " ") plan.name = "NEW";
    // The default name is filled in before this cut. "my backup disk" becomes "MY BACKUP D", 11
    // characters with the blanks.
    if (typeText == "MS-DOS FAT32") plan.name = upperCut(plan.name, 11);
    plan.fileSystem = fileSystemForType(typeText);
    return plan;
}

bool mountVolume(const VolumeObj& v) {
    return !v.volumePath.empty() && run(Runner::Eraser, {"mount", v.volumePath});
}

bool unmountVolume(const VolumeObj& v) {
    return !v.volumePath.empty() && run(Runner::Eraser, {"unmount", v.volumePath});
}

bool ejectVolume(const VolumeObj& v) {
    return !v.diskUUID.empty() && run(Runner::Aepair, {"eject", v.diskUUID});
}

bool renameVolume(const VolumeObj& v, const std::string& name) {
    return !v.diskUUID.empty() && run(Runner::Aepair, {"rename", v.diskUUID, name});
}

bool formatVolume(const VolumeObj& v, const FormatPlan& plan) {
    if (v.volumePath.empty()) return false;
    if (!plan.apfs) return run(Runner::Eraser, {"eraseVolume", plan.fileSystem, plan.name, v.volumePath});
    // An APFS volume keeps its kind: it is renamed, then re-created with that name.
    if (!v.diskUUID.empty() && !run(Runner::ChangeName, {"rename", v.diskUUID, plan.name})) return false;
    return run(Runner::ChangeName, {"reformat", v.volumePath});
}

}  // namespace mm
