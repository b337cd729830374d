// The immutable mark is the inode flag FS_IMMUTABLE_FL, read and written through the file's descriptor.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include "platform/FileFlags.h"
#include "platform/UniqueFd.h"

namespace mm::platform {

namespace {

// Only files and folders are opened: opening a device or a pipe could block or act on hardware.
UniqueFd openForFlags(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) return UniqueFd{};
    return UniqueFd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
}

bool readFlags(int fd, int& flags) {
    return ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
}

}  // namespace

bool isImmutable(const std::string& path) {
    const UniqueFd fd = openForFlags(path);
    int flags = 0;
    return fd.valid() && readFlags(fd.get(), flags) && (flags & FS_IMMUTABLE_FL) != 0;
}

bool clearImmutable(const std::string& path) {
    const UniqueFd fd = openForFlags(path);
    int flags = 0;
    if (!fd.valid() || !readFlags(fd.get(), flags)) return true;  // no mark kept here
    if ((flags & FS_IMMUTABLE_FL) == 0) return true;
    flags &= ~FS_IMMUTABLE_FL;
    return ::ioctl(fd.get(), FS_IOC_SETFLAGS, &flags) == 0;
}

}  // namespace mm::platform
