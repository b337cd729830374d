// The walker on this host: getdents64 in large batches, statx relative to the folder's descriptor, and
// statfs to tell the kernel's own views from files.
#include <dirent.h>
#include <sched.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "platform/DirectoryReader.h"
#include "platform/linux/EntryStatus.h"
#include "platform/linux/LinuxWalk.h"

namespace mm::platform {

namespace {

constexpr size_t kBatchBytes = 64 * 1024;
// Where the listing goes on after a batch is the last entry's offset. Nothing can lie past the largest one,
// which is where a file system that reads folders by the hash of their names (ext4) puts the end, so the
// one more read that would come back empty is not made.
constexpr int64_t kListingEnd = std::numeric_limits<int64_t>::max();

struct KernelDirent {
    uint64_t ino;
    int64_t off;
    unsigned short reclen;
    unsigned char type;
    char name[];
};

EntryKind kindOfDirentType(unsigned char type) {
    switch (type) {
        case DT_REG:
            return EntryKind::File;
        case DT_DIR:
            return EntryKind::Folder;
        case DT_LNK:
            return EntryKind::Link;
        case DT_UNKNOWN:
            return EntryKind::Unknown;
        default:
            return EntryKind::Other;
    }
}

std::optional<EntryStat> statxAt(int dirFd, const char* name, int flags) {
    EntryStat st;
    if (!statxAt(dirFd, name, flags, st)) return std::nullopt;
    return st;
}

bool isKernelFileSystem(long type) {
    static constexpr long kKernelViews[] = {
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
    return std::find(std::begin(kKernelViews), std::end(kKernelViews), type) != std::end(kKernelViews);
}

class LinuxDirectoryReader final : public DirectoryReader {
  public:
    UniqueFd openFolder(const std::string& path, bool followLast) const override {
        return UniqueFd(::open(path.c_str(), followLast ? (kFolderFlags & ~O_NOFOLLOW) : kFolderFlags));
    }

    UniqueFd openFolderAt(int parent, const char* name) const override {
        return UniqueFd(::openat(parent, name, kFolderFlags));
    }

    bool readFolder(int fd, Listing& out) const override {
        out.clear();
        thread_local std::unique_ptr<char[]> batch(new char[kBatchBytes]);
        for (;;) {
            const long n = ::syscall(SYS_getdents64, fd, batch.get(), kBatchBytes);
            if (n == 0) return true;
            if (n < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            int64_t next = 0;
            for (long at = 0; at < n;) {
                const auto* entry = reinterpret_cast<const KernelDirent*>(batch.get() + at);
                at += entry->reclen;
                next = entry->off;
                const std::string_view name(entry->name);
                if (name == "." || name == "..") continue;
                out.entries.push_back({static_cast<uint32_t>(out.names.size()),
                                       static_cast<uint16_t>(name.size()), kindOfDirentType(entry->type),
                                       entry->ino});
                out.names.append(name);
                out.names.push_back('\0');
            }
            if (next == kListingEnd) return true;
        }
    }

    std::optional<EntryStat> statAt(int dirFd, const char* name, bool follow) const override {
        return statxAt(dirFd, name, follow ? 0 : AT_SYMLINK_NOFOLLOW);
    }

    std::optional<EntryStat> statPath(const std::string& path, bool follow) const override {
        return statxAt(AT_FDCWD, path.c_str(), follow ? 0 : AT_SYMLINK_NOFOLLOW);
    }

    std::optional<EntryStat> statOpen(int fd) const override { return statxAt(fd, "", AT_EMPTY_PATH); }

    bool isKernelView(int fd) const override {
        struct statfs info {};
        return ::fstatfs(fd, &info) == 0 && isKernelFileSystem(static_cast<long>(info.f_type));
    }

    unsigned availableProcessors() const override { return platform::availableProcessors(); }

    WalkResult walk(const std::string& root, const WalkPolicy& policy, WalkVisitor& visitor,
                    std::stop_token stop, void* rootCookie) const override;
};

WalkResult LinuxDirectoryReader::walk(const std::string& root, const WalkPolicy& policy, WalkVisitor& visitor,
                                      std::stop_token stop, void* rootCookie) const {
    return walkTree(*this, root, policy, visitor, std::move(stop), rootCookie);
}

}  // namespace

std::shared_ptr<DirectoryReader> makeHostDirectoryReader() {
    return std::make_shared<LinuxDirectoryReader>();
}

unsigned availableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace mm::platform
