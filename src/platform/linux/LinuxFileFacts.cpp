// The immutable flag through the inode-flags ioctl, the file-system type from the mount table entry
// whose mount id the file reports.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileFacts.h"
#include "platform/UniqueFd.h"
#include "platform/linux/MountInfo.h"

namespace mm::platform {

namespace {

// The flags are read through a descriptor; a link has none of its own to read.
UniqueFd openForFlags(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) return {};
    return UniqueFd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
}

std::string mountedTypeAt(const std::string& path) {
    struct statx sx {};
    if (::statx(AT_FDCWD, path.c_str(), AT_NO_AUTOMOUNT, STATX_MNT_ID, &sx) != 0 ||
        !(sx.stx_mask & STATX_MNT_ID)) {
        return {};
    }
    // The kernel's own table: mount ids mean nothing in a re-rooted fixture.
    std::string type;
    forEachMount("/proc/self/mountinfo", [&](const MountInfoEntry& mount) {
        if (mount.id != sx.stx_mnt_id) return true;
        type = mount.fileSystemType;
        return false;
    });
    return type;
}

class LinuxFileFacts final : public FileFacts {
  public:
    bool isImmutable(const std::string& path) override {
        UniqueFd fd = openForFlags(path);
        int flags = 0;
        return fd && ::ioctl(fd.get(), FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_IMMUTABLE_FL);
    }

    bool clearImmutable(const std::string& path) override {
        UniqueFd fd = openForFlags(path);
        int flags = 0;
        if (!fd || ::ioctl(fd.get(), FS_IOC_GETFLAGS, &flags) != 0) return true;  // no mark kept here
        if (!(flags & FS_IMMUTABLE_FL)) return true;
        flags &= ~FS_IMMUTABLE_FL;
        return ::ioctl(fd.get(), FS_IOC_SETFLAGS, &flags) == 0;
    }

    std::string fileSystemTypeAt(const std::string& path) override { return mountedTypeAt(path); }
};

}  // namespace

std::shared_ptr<FileFacts> hostFileFacts() {
    return std::make_shared<LinuxFileFacts>();
}

}  // namespace mm::platform
