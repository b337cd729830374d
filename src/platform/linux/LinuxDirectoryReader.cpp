// The walker on this host: getdents64 in large batches, statx relative to the folder's descriptor, and
// statfs to tell the kernel's own views from files.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

#include "platform/DirectoryReader.h"

namespace mm::platform {

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
constexpr size_t kBatchBytes = 64 * 1024;
// A walk keeps the descriptors of the folders nearest its current one; those further up are closed and
// opened again, name by name and checked, when the walk climbs back to them.
constexpr size_t kOpenLevels = 48;

struct KernelDirent {
    uint64_t ino;
    int64_t off;
    unsigned short reclen;
    unsigned char type;
    char name[];
};

EntryKind kindOfMode(uint32_t mode) {
    if (S_ISREG(mode)) return EntryKind::File;
    if (S_ISDIR(mode)) return EntryKind::Folder;
    if (S_ISLNK(mode)) return EntryKind::Link;
    return EntryKind::Other;
}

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
    struct statx sx {};
    const unsigned mask = STATX_BASIC_STATS | STATX_BTIME | STATX_MNT_ID;
    if (::statx(dirFd, name, flags | AT_NO_AUTOMOUNT, mask, &sx) != 0) return std::nullopt;
    EntryStat st;
    st.kind = kindOfMode(sx.stx_mode);
    st.size = st.kind == EntryKind::Folder ? 0 : sx.stx_size;
    st.allocated = sx.stx_blocks * 512;
    st.device = (uint64_t(sx.stx_dev_major) << 32) | sx.stx_dev_minor;
    st.inode = sx.stx_ino;
    st.mountId = (sx.stx_mask & STATX_MNT_ID) ? sx.stx_mnt_id : 0;
    st.mode = sx.stx_mode;
    st.owner = sx.stx_uid;
    st.links = sx.stx_nlink;
    st.modified = sx.stx_mtime.tv_sec;
    st.modifiedNanos = sx.stx_mtime.tv_nsec;
    st.created = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec : 0;
    st.accessed = sx.stx_atime.tv_sec;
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

std::string joined(const std::string& folder, std::string_view name) {
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    path = folder;
    if (path.empty() || path.back() != '/') path.push_back('/');
    path.append(name);
    return path;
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
            for (long at = 0; at < n;) {
                const auto* entry = reinterpret_cast<const KernelDirent*>(batch.get() + at);
                at += entry->reclen;
                const std::string_view name(entry->name);
                if (name == "." || name == "..") continue;
                out.entries.push_back({static_cast<uint32_t>(out.names.size()),
                                       static_cast<uint16_t>(name.size()), kindOfDirentType(entry->type),
                                       entry->ino});
                out.names.append(name);
                out.names.push_back('\0');
            }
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

    WalkResult walk(const std::string& root, const WalkPolicy& policy, WalkVisitor& visitor,
                    std::stop_token stop, void* rootCookie) const override;
};

// One folder on the walk's stack.
struct Level {
    std::string path;
    std::string name;  // inside the level above
    bool throughLink = false;
    UniqueFd fd;
    EntryStat stat;
    void* cookie = nullptr;
    unsigned depth = 0;
    struct Child {
        uint32_t nameOffset;
        bool throughLink;
        EntryStat stat;  // as listed (kind only when folders are not stat'ed)
        void* cookie;
    };
    std::string childNames;
    std::vector<Child> children;
    size_t next = 0;
};

class SequentialWalk {
  public:
    SequentialWalk(const LinuxDirectoryReader& reader, const WalkPolicy& policy, WalkVisitor& visitor,
                   std::stop_token stop)
        : reader_(reader), policy_(policy), visitor_(visitor), stop_(std::move(stop)) {}

    WalkResult run(const std::string& root, void* rootCookie) {
        WalkResult result;
        UniqueFd fd = reader_.openFolder(root, policy_.followRootLink);
        if (!fd) {
            result.error = errno;
            return result;
        }
        auto stat = reader_.statOpen(fd.get());
        if (!stat) {
            result.error = errno;
            return result;
        }
        result.rootEntered = true;
        rootMount_ = stat->mountId;
        rootDevice_ = stat->device;
        rootIsKernelView_ = reader_.isKernelView(fd.get());
        auto level = std::make_unique<Level>();
        level->path = root;
        level->fd = std::move(fd);
        level->stat = *stat;
        level->cookie = rootCookie;
        stack_.push_back(std::move(level));
        list(*stack_.back());
        while (!stack_.empty()) {
            if (stop_.stop_requested()) {
                result.stopped = true;
                break;
            }
            Level& top = *stack_.back();
            if (top.next == top.children.size()) {
                finish();
                continue;
            }
            enter(top, top.children[top.next++]);
        }
        return result;
    }

  private:
    void list(Level& level) {
        Listing listing;
        const bool complete = reader_.readFolder(level.fd.get(), listing);
        const int error = complete ? 0 : errno;
        const WalkFolder folder{level.path, level.fd.get(), level.stat, level.cookie, level.depth};
        for (const auto& e : listing.entries) {
            if (stop_.stop_requested()) return;
            const char* name = listing.cName(e);
            EntryStat st;
            const bool mustStat = policy_.statFolders || e.kind != EntryKind::Folder;
            if (mustStat) {
                auto got = reader_.statAt(level.fd.get(), name, false);
                if (!got) continue;  // gone since it was listed
                st = *got;
            } else {
                st.kind = EntryKind::Folder;
                st.inode = e.inode;
            }
            bool throughLink = false;
            if (st.kind == EntryKind::Link && policy_.followLinks) {
                auto target = reader_.statAt(level.fd.get(), name, true);
                if (target && target->kind == EntryKind::Folder) {
                    st = *target;
                    throughLink = true;
                }
            }
            const WalkEntry entry{listing.name(e), st, throughLink};
            const Descend answer = visitor_.visit(folder, entry);
            if (answer.enter && st.kind == EntryKind::Folder) {
                level.children.push_back(
                    {static_cast<uint32_t>(level.childNames.size()), throughLink, st, answer.cookie});
                level.childNames.append(listing.name(e));
                level.childNames.push_back('\0');
            }
        }
        if (!complete) visitor_.unreadable(level.path, error, level.cookie);
        visitor_.folderListed(folder);
    }

    void enter(Level& parent, const Level::Child& child) {
        const char* name = parent.childNames.data() + child.nameOffset;
        const std::string path = joined(parent.path, name);
        if (!ensureOpen(stack_.size() - 1)) {
            visitor_.unreadable(path, errno, child.cookie);
            return;
        }
        UniqueFd fd(
            ::openat(parent.fd.get(), name, child.throughLink ? (kFolderFlags & ~O_NOFOLLOW) : kFolderFlags));
        if (!fd) {
            visitor_.unreadable(path, errno, child.cookie);
            return;
        }
        auto stat = reader_.statOpen(fd.get());
        if (!stat) {
            visitor_.unreadable(path, errno, child.cookie);
            return;
        }
        // Without folder status the listing's inode numbers are not compared: some file systems (overlays)
        // list other numbers than they report; the entry was still opened without following a link.
        if (policy_.statFolders && !stat->sameFile(child.stat)) {
            visitor_.notEntered(path, NotEntered::Changed, child.cookie);
            return;
        }
        if (policy_.oneFileSystem &&
            (stat->device != rootDevice_ || (rootMount_ && stat->mountId != rootMount_))) {
            visitor_.notEntered(path, NotEntered::OtherMount, child.cookie);
            return;
        }
        // A kernel view is always a mount of its own, so only a change of device needs a look.
        if (!policy_.enterKernelViews && stat->device != parent.stat.device && !rootIsKernelView_ &&
            reader_.isKernelView(fd.get())) {
            visitor_.notEntered(path, NotEntered::KernelView, child.cookie);
            return;
        }
        if (child.throughLink && onChain(*stat)) {
            visitor_.notEntered(path, NotEntered::Loop, child.cookie);
            return;
        }
        auto level = std::make_unique<Level>();
        level->path = path;
        level->name = name;
        level->throughLink = child.throughLink;
        level->fd = std::move(fd);
        level->stat = *stat;
        level->cookie = child.cookie;
        level->depth = parent.depth + 1;
        stack_.push_back(std::move(level));
        giveUpFarDescriptor(stack_.size() - 1);
        list(*stack_.back());
    }

    void finish() {
        Level& top = *stack_.back();
        top.fd.reset();
        visitor_.folderDone({top.path, -1, top.stat, top.cookie, top.depth});
        stack_.pop_back();
    }

    bool onChain(const EntryStat& stat) const {
        return std::any_of(stack_.begin(), stack_.end(),
                           [&](const auto& l) { return l->stat.sameFile(stat); });
    }

    // Opens again, from the nearest open folder above it, a folder whose descriptor was given up; each
    // step is checked against what was entered before.
    bool ensureOpen(size_t index) {
        if (stack_[index]->fd) return true;
        size_t open = index;
        while (!stack_[open]->fd) --open;  // the root's descriptor is never given up
        for (size_t i = open + 1; i <= index; ++i) {
            Level& l = *stack_[i];
            const int flags = l.throughLink ? (kFolderFlags & ~O_NOFOLLOW) : kFolderFlags;
            UniqueFd fd(::openat(stack_[i - 1]->fd.get(), l.name.c_str(), flags));
            if (!fd) return false;
            auto stat = reader_.statOpen(fd.get());
            if (!stat || !stat->sameFile(l.stat)) {
                errno = ESTALE;
                return false;
            }
            l.fd = std::move(fd);
            giveUpFarDescriptor(i);
        }
        return true;
    }

    // Keeps at most kOpenLevels descriptors above `index` open; the root's is never given up.
    void giveUpFarDescriptor(size_t index) {
        if (index > kOpenLevels) stack_[index - kOpenLevels]->fd.reset();
    }

    const LinuxDirectoryReader& reader_;
    const WalkPolicy& policy_;
    WalkVisitor& visitor_;
    std::stop_token stop_;
    std::vector<std::unique_ptr<Level>> stack_;
    uint64_t rootMount_ = 0;
    uint64_t rootDevice_ = 0;
    bool rootIsKernelView_ = false;
};

WalkResult LinuxDirectoryReader::walk(const std::string& root, const WalkPolicy& policy, WalkVisitor& visitor,
                                      std::stop_token stop, void* rootCookie) const {
    // TODO(parallel): policy.threads > 1 shares folders out between threads.
    return SequentialWalk(*this, policy, visitor, std::move(stop)).run(root, rootCookie);
}

}  // namespace

std::shared_ptr<DirectoryReader> makeHostDirectoryReader() {
    return std::make_shared<LinuxDirectoryReader>();
}

}  // namespace mm::platform
