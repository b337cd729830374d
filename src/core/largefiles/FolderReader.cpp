/*
 * Lists an open folder with raw getdents64 calls and looks up what its entries are. A caller opens
 * a folder with openFolderAt, lets readFolder fill a Listing, then passes each name and type to
 * entryInfo with the same descriptor, which must still be open. The file system type is asked
 * separately, so a caller can decide about a folder before reading it.
 */
#include "core/largefiles/FolderReader.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>

namespace mm::largefiles {

namespace {

// Matches the kernel's record layout byte for byte, so the order and widths of the fields must
// stay.
struct LinuxDirent64 {
    uint64_t ino;
    int64_t off;
    unsigned short reclen;
    unsigned char type;
    char name[];
};

}  // namespace

DirFd::~DirFd() {
    if (fd_ >= 0) ::close(fd_);
}

void Listing::add(std::string_view name, uint8_t type, uint32_t readIndex) {
    // The offset is taken before the append: adding "ab" and then "c" gives offsets 0 and 3.
    // Offsets stay right when the string reallocates, where pointers would not.
    entries.push_back(
        {static_cast<uint32_t>(names.size()), static_cast<uint16_t>(name.size()), type, readIndex});
    names.append(name);
    names.push_back('\0');  // so the name can be handed to the system as it is
}

int openFolderAt(int parentFd, const char* name) {
    return ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

bool readFolder(int fd, Listing& out) {
    alignas(LinuxDirent64) char buffer[32 * 1024];
    uint32_t index = 0;
    for (;;) {
        const long n = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        for (long at = 0; at < n;) {
            const auto* entry = reinterpret_cast<const LinuxDirent64*>(buffer + at);
            // Advance before the skip below, or "." would be read again forever.
            at += entry->reclen;
            const std::string_view name(entry->name);
            if (name == "." || name == "..") continue;
            // Skipped names take no index, so the kept entries count up from 0 without gaps.
            out.add(name, entry->type, index++);
        }
    }
}

long fileSystemType(int fd) {
    struct statfs info {};
    // 0 is not in the list of virtual types, so an unknown file system counts as an ordinary one.
    if (::fstatfs(fd, &info) != 0) return 0;
    return static_cast<long>(info.f_type);
}

bool isVirtualFileSystem(long type) {
    static constexpr long kVirtual[] = {
        0x9fa0,      // proc
        0x62656572,  // sysfs
        0x1cd1,      // devpts
        0x27e0eb,    // cgroup
        0x63677270,  // cgroup2
        0x64626720,  // debugfs
        0x74726163,  // tracefs
        0x73636673,  // securityfs
        0x6165676c,  // pstore
        0xcafe4a11,  // bpf
        0x62656570,  // configfs
        0x65735543,  // fusectl
        0x42494e4d,  // binfmt_misc
        0xf97cff8c,  // selinuxfs
        0x19800202,  // mqueue
        0x6e736673,  // nsfs
        0xde5e81e4,  // efivarfs
        0x67596969,  // rpc_pipefs
    };
    return std::find(std::begin(kVirtual), std::end(kVirtual), type) != std::end(kVirtual);
}

EntryInfo entryInfo(int dirFd, const char* name, uint8_t type) {
    if (type == DT_DIR) return {true, 0};
    struct stat st {};
    // A link is measured itself, not its target. A failed call gives the defaults: not a folder,
    // size 0.
    if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return {};
    if (S_ISDIR(st.st_mode)) return {true, 0};
    return {false, static_cast<uint64_t>(st.st_size)};
}

}  // namespace mm::largefiles
