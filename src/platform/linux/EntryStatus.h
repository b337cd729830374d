#pragma once
// An entry's status on this host, inline: a walk calls it for every entry it lists, and each call that
// returns from the kernel through one frame less is measurably cheaper.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "platform/DirectoryReader.h"

namespace mm::platform {

inline EntryKind kindOfMode(uint32_t mode) {
    if (S_ISREG(mode)) return EntryKind::File;
    if (S_ISDIR(mode)) return EntryKind::Folder;
    if (S_ISLNK(mode)) return EntryKind::Link;
    return EntryKind::Other;
}

// statx relative to `dirFd` (flags as statx takes them; automounts are never set off); false, errno set,
// when there is no such entry.
inline bool statxAt(int dirFd, const char* name, int flags, EntryStat& st) {
    struct statx sx;  // the kernel writes all of it, zeroing what it does not fill
    const unsigned mask = STATX_BASIC_STATS | STATX_BTIME | STATX_MNT_ID;
    if (::statx(dirFd, name, flags | AT_NO_AUTOMOUNT, mask, &sx) != 0) return false;
    const EntryKind kind = kindOfMode(sx.stx_mode);
    st = EntryStat{.kind = kind,
                   .size = kind == EntryKind::Folder ? 0 : sx.stx_size,
                   .allocated = sx.stx_blocks * 512,
                   .device = (uint64_t(sx.stx_dev_major) << 32) | sx.stx_dev_minor,
                   .inode = sx.stx_ino,
                   .mountId = (sx.stx_mask & STATX_MNT_ID) ? sx.stx_mnt_id : 0,
                   .mode = sx.stx_mode,
                   .owner = sx.stx_uid,
                   .links = sx.stx_nlink,
                   .modified = sx.stx_mtime.tv_sec,
                   .modifiedNanos = sx.stx_mtime.tv_nsec,
                   .created = (sx.stx_mask & STATX_BTIME) ? static_cast<int64_t>(sx.stx_btime.tv_sec) : 0,
                   .accessed = sx.stx_atime.tv_sec};
    return true;
}

// The same from fstatat, a cheaper call that tells no mount id and no creation time (both 0).
inline bool fstatAt(int dirFd, const char* name, int flags, EntryStat& st) {
    struct stat s;
    if (::fstatat(dirFd, name, &s, flags | AT_NO_AUTOMOUNT) != 0) return false;
    const EntryKind kind = kindOfMode(s.st_mode);
    st = EntryStat{.kind = kind,
                   .size = kind == EntryKind::Folder ? 0 : static_cast<uint64_t>(s.st_size),
                   .allocated = static_cast<uint64_t>(s.st_blocks) * 512,
                   .device = (uint64_t(major(s.st_dev)) << 32) | minor(s.st_dev),
                   .inode = s.st_ino,
                   .mountId = 0,
                   .mode = s.st_mode,
                   .owner = s.st_uid,
                   .links = s.st_nlink,
                   .modified = s.st_mtim.tv_sec,
                   .modifiedNanos = s.st_mtim.tv_nsec,
                   .created = 0,
                   .accessed = s.st_atim.tv_sec};
    return true;
}

}  // namespace mm::platform
