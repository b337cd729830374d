#include "tools/diskutil/Operations.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "tools/diskutil/Describe.h"
#include "tools/diskutil/Run.h"
#include "tools/diskutil/SystemGuard.h"

namespace mm::diskutil {

namespace {

bool haveUdisks() {
    return findProgram("udisksctl").has_value();
}

std::string volumeTitle(const BlockDevice& d) {
    return d.label.empty() ? d.name : d.label;
}

// Where the tool mounts volumes itself (as root without udisks2); MM_DISKUTIL_MEDIA moves it.
std::string mediaFolder() {
    const char* media = std::getenv("MM_DISKUTIL_MEDIA");
    return media && *media ? media : "/run/media/root";
}

// A folder named after the volume below the media folder, never a name that leaves it.
std::string ownMountPoint(const BlockDevice& d) {
    const std::string folder = mediaFolder();
    std::string leaf = volumeTitle(d);
    std::replace(leaf.begin(), leaf.end(), '/', '_');
    if (leaf == "." || leaf == "..") leaf = d.name;
    ::mkdir(folder.c_str(), 0755);
    std::string point = folder + "/" + leaf;
    for (int i = 1; i < 100 && ::mkdir(point.c_str(), 0755) != 0; ++i) {
        // An empty folder of that name (left by an earlier mount) is used again.
        if (errno == EEXIST && ::rmdir(point.c_str()) == 0 && ::mkdir(point.c_str(), 0755) == 0) break;
        point = folder + "/" + leaf + " " + std::to_string(i);
    }
    return point;
}

const BlockDevice* resolveOrFail(const HostLayout& layout, const std::string& what) {
    std::string error;
    const BlockDevice* d = resolveDevice(layout, what, error);
    if (!d) fail(error);
    return d;
}

bool refuseSystem(const HostLayout& layout, const BlockDevice& d, const char* operation) {
    if (auto refusal = refusalForSystem(layout, d)) {
        fail(std::string(operation) + " refused: " + *refusal);
        return true;
    }
    return false;
}

bool mountDevice(const BlockDevice& d) {
    if (haveUdisks()) return runQuietly({"udisksctl", "mount", "--no-user-interaction", "-b", d.path}) == 0;
    if (::geteuid() != 0) return false;
    const std::string point = ownMountPoint(d);
    if (runQuietly({"mount", d.path, point}) == 0) return true;
    ::rmdir(point.c_str());
    return false;
}

bool unmountDevice(const BlockDevice& d) {
    if (haveUdisks()) return runQuietly({"udisksctl", "unmount", "--no-user-interaction", "-b", d.path}) == 0;
    if (::geteuid() != 0) return false;
    for (const auto& point : d.mountPoints) {
        if (runQuietly({"umount", point}) != 0) return false;
        // A folder the tool made for the mount goes with it; rmdir leaves any other folder that is not empty.
        if (point.rfind(mediaFolder() + "/", 0) == 0) ::rmdir(point.c_str());
    }
    return true;
}

const char* kNoUdisks = "mounting needs udisks2 (udisksctl), which is not available on this host";

struct EraseCommand {
    std::vector<std::string> argv;
    std::string error;
};

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

EraseCommand eraseCommand(const std::string& fileSystem, const std::string& name, const BlockDevice& d) {
    const std::string fs = lower(fileSystem);
    auto need = [&](const char* program, std::vector<std::string> argv) -> EraseCommand {
        if (!findProgram(program)) return {{}, std::string("erasing as ") + fileSystem + " needs " + program +
                                                   ", which is not available on this host"};
        return {std::move(argv), {}};
    };
    if (fs == "exfat") return need("mkfs.exfat", {"mkfs.exfat", "-L", name, d.path});
    if (fs == "ms-dos fat32" || fs == "fat32" || fs == "ms-dos (fat32)" || fs == "ms-dos" || fs == "ms-dos (fat)")
        return need("mkfs.vfat", {"mkfs.vfat", "-I", "-F", "32", "-n", name, d.path});
    if (fs == "ms-dos fat16" || fs == "fat16" || fs == "ms-dos (fat16)")
        return need("mkfs.vfat", {"mkfs.vfat", "-I", "-F", "16", "-n", name, d.path});
    if (fs == "journaled hfs+" || fs == "hfs+" || fs == "mac os extended (journaled)" || fs == "jhfs+")
        return need("mkfs.hfsplus", {"mkfs.hfsplus", "-J", "-v", name, d.path});
    if (fs == "ext4" || fs == "ext3" || fs == "ext2")
        return need(("mkfs." + fs).c_str(), {"mkfs." + fs, "-F", "-q", "-L", name, d.path});
    return {{}, "erasing as " + fileSystem + " is not available on this host"};
}

int checkVolume(const HostLayout& layout, const std::string& what, bool repair) {
    const BlockDevice* d = resolveOrFail(layout, what);
    if (!d) return 1;
    if (fileSystemName(*d).empty()) return fail(d->name + " holds no file system to check");
    const bool wasMounted = !d->mountPoints.empty();
    if (repair && wasMounted) {
        if (refuseSystem(layout, *d, "repairing a mounted volume")) return 1;
        if (!unmountDevice(*d)) return fail("could not unmount " + d->name + " for the repair");
    }
    std::printf("Started file system %s on %s (%s)\n", repair ? "repair" : "verification", d->name.c_str(),
                volumeTitle(*d).c_str());
    const int status = runStreamed({"fsck", repair ? "-y" : "-n", d->path});
    std::printf("Finished file system %s on %s (%s)\n", repair ? "repair" : "verification", d->name.c_str(),
                volumeTitle(*d).c_str());
    if (repair && wasMounted && !mountDevice(*d)) std::fprintf(stderr, "diskutil: could not mount %s again\n", d->name.c_str());
    // fsck: 0 nothing wrong, 1 errors were corrected; anything else is a problem left or a failed run.
    const bool good = status == 0 || (repair && status == 1);
    if (good) {
        std::printf(status == 0 ? "The volume %s appears to be OK\n" : "The volume %s was repaired successfully\n",
                    volumeTitle(*d).c_str());
        std::fflush(stdout);
        return 0;
    }
    std::printf("File system check exit code is %d\n", status);
    return fail(std::string(repair ? "the repair of " : "the verification of ") + d->name + " failed (fsck exit code " +
                std::to_string(status) + ")");
}

}  // namespace

int mountVolume(const HostLayout& layout, const std::string& what) {
    const BlockDevice* d = resolveOrFail(layout, what);
    if (!d) return 1;
    if (!d->mountPoints.empty()) {
        std::printf("Volume %s on %s is already mounted\n", volumeTitle(*d).c_str(), d->name.c_str());
        return 0;
    }
    if (fileSystemName(*d).empty()) return fail(d->name + " holds no volume to mount");
    if (!haveUdisks() && ::geteuid() != 0) return fail(kNoUdisks);
    if (!mountDevice(*d)) return fail("could not mount " + d->name);
    std::printf("Volume %s on %s mounted\n", volumeTitle(*d).c_str(), d->name.c_str());
    return 0;
}

int unmountVolume(const HostLayout& layout, const std::string& what) {
    const BlockDevice* d = resolveOrFail(layout, what);
    if (!d) return 1;
    if (refuseSystem(layout, *d, "unmounting")) return 1;
    if (d->mountPoints.empty()) return fail(d->name + " is not mounted");
    if (!haveUdisks() && ::geteuid() != 0) return fail(kNoUdisks);
    if (!unmountDevice(*d)) return fail("could not unmount " + d->name + " (it may be in use)");
    std::printf("Volume %s on %s unmounted\n", volumeTitle(*d).c_str(), d->name.c_str());
    return 0;
}

int ejectDisk(const HostLayout& layout, const std::string& what) {
    const BlockDevice* d = resolveOrFail(layout, what);
    if (!d) return 1;
    const BlockDevice* disk = layout.wholeDiskOf(*d);
    if (!disk) return fail("could not find the disk of " + d->name);
    if (refuseSystem(layout, *disk, "ejecting")) return 1;
    if (!haveUdisks() && ::geteuid() != 0) return fail(kNoUdisks);
    std::vector<const BlockDevice*> members{disk};
    for (const auto& part : disk->partitions) members.push_back(&part);
    for (const BlockDevice* member : members) {
        if (!member->mountPoints.empty() && !unmountDevice(*member))
            return fail("could not unmount " + member->name + " (it may be in use)");
    }
    int status = 0;
    if (haveUdisks()) {
        status = disk->type == "loop" ? runQuietly({"udisksctl", "loop-delete", "--no-user-interaction", "-b", disk->path})
                                      : runQuietly({"udisksctl", "power-off", "--no-user-interaction", "-b", disk->path});
    } else if (disk->type == "loop") {
        status = runQuietly({"losetup", "-d", disk->path});
    } else {
        return fail("powering off " + disk->name + " needs udisks2, which is not available on this host");
    }
    if (status != 0) return fail("could not eject " + disk->name);
    std::printf("Disk %s ejected\n", disk->name.c_str());
    return 0;
}

int renameVolume(const HostLayout& layout, const std::string& what, const std::string& name) {
    const BlockDevice* d = resolveOrFail(layout, what);
    if (!d) return 1;
    if (name.empty()) return fail("a volume needs a name");
    const std::string fs = lower(d->fsType);
    std::vector<std::string> argv;
    if (fs == "vfat") argv = {"fatlabel", d->path, name};
    else if (fs == "exfat") argv = {"exfatlabel", d->path, name};
    else if (fs == "ext2" || fs == "ext3" || fs == "ext4") argv = {"e2label", d->path, name};
    else if (fs == "ntfs") argv = {"ntfslabel", d->path, name};
    else return fail("renaming a " + (fs.empty() ? std::string("volume without a file system") : d->fsType + " volume") +
                     " is not available on this host");
    if (!findProgram(argv[0])) return fail("renaming needs " + argv[0] + ", which is not available on this host");
    if (runQuietly(argv) != 0) return fail("could not rename " + d->name + " to " + name);
    std::printf("Volume on %s renamed to %s\n", d->name.c_str(), name.c_str());
    return 0;
}

int eraseVolume(const HostLayout& layout, const std::string& fileSystem, const std::string& name,
                const std::string& what) {
    const BlockDevice* d = resolveOrFail(layout, what);
    if (!d) return 1;
    if (refuseSystem(layout, *d, "erasing")) return 1;
    if (d->isWholeDisk() && !d->partitions.empty())
        return fail(d->name + " holds partitions: choose the volume to erase");
    const EraseCommand command = eraseCommand(fileSystem, name.empty() ? "Untitled" : name, *d);
    if (command.argv.empty()) return fail(command.error);
    if (!d->mountPoints.empty()) {
        if (!haveUdisks() && ::geteuid() != 0) return fail(kNoUdisks);
        if (!unmountDevice(*d)) return fail("could not unmount " + d->name + " (it may be in use)");
    }
    std::printf("Started erase on %s\n", d->name.c_str());
    std::fflush(stdout);
    if (runQuietly(command.argv) != 0) return fail("erasing " + d->name + " failed");
    // Mounted again as the new volume (its name is the new label).
    BlockDevice erased = *d;
    erased.label = name;
    if ((haveUdisks() || ::geteuid() == 0) && !mountDevice(erased))
        std::fprintf(stderr, "diskutil: %s was erased but could not be mounted\n", d->name.c_str());
    std::printf("Finished erase on %s\n", d->name.c_str());
    return 0;
}

int reformatVolume(const HostLayout& layout, const std::string& what) {
    const BlockDevice* d = resolveOrFail(layout, what);
    if (!d) return 1;
    const std::string fs = fileSystemName(*d);
    if (fs.empty()) return fail(d->name + " holds no file system to reformat");
    return eraseVolume(layout, fs, d->label, d->name);
}

int verifyVolume(const HostLayout& layout, const std::string& what) {
    return checkVolume(layout, what, false);
}

int repairVolume(const HostLayout& layout, const std::string& what) {
    return checkVolume(layout, what, true);
}

}  // namespace mm::diskutil
