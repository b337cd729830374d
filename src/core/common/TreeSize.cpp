// The size of a file tree: the logical length of every non-folder entry at every depth, links not
// followed. Scanners call it for every item they list, so it is written for speed: directory entries are
// read in large batches, only non-folders are stat'ed (relative to their folder's descriptor), a large
// tree is shared out between a few threads, and each walk keeps an explicit stack so a very deep tree
// neither overflows the call stack nor runs out of file descriptors.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "core/common/CommUti.h"

namespace mm {

namespace {

constexpr size_t kBatchBytes = 64 * 1024;
// A walk keeps descriptors only for the folders nearest its current one; those further up give theirs
// up until the walk climbs back to them. With the limits below one measurement holds at most about
// 64 + 8 × 17 descriptors, whatever the tree.
constexpr size_t kMaxOpenFolders = 16;
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// The top of a tree is read breadth-first until this many subtrees wait or this many folders have been
// read; a tree not finished by then is large enough to share out between threads.
constexpr size_t kSharedSubtrees = 256;
constexpr size_t kMaxExpanded = 64;
constexpr size_t kMaxThreads = 8;

struct KernelDirent {
    uint64_t d_ino;
    int64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[];
};

bool isDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

void appendName(std::string& names, const char* name) {
    names.append(name);
    names.push_back('\0');
}

// Reads whole folders in large batches: the lengths of non-folders are summed, sub-folders are listed.
class FolderReader {
  public:
    FolderReader() : batch_(new char[kBatchBytes]) {}

    // Adds the folder's non-folder entries to `total` and appends its sub-folder names ('\0'-ended)
    // to `subfolders`.
    void read(int fd, uint64_t& total, std::string& subfolders) {
        for (;;) {
            const long n = ::syscall(SYS_getdents64, fd, batch_.get(), kBatchBytes);
            if (n <= 0) return;  // end of the folder, or an error: keep what was counted
            for (long offset = 0; offset < n;) {
                const auto* entry = reinterpret_cast<const KernelDirent*>(batch_.get() + offset);
                offset += entry->d_reclen;
                if (isDotOrDotDot(entry->d_name)) continue;
                add(fd, entry->d_name, entry->d_type, total, subfolders);
            }
        }
    }

  private:
    static void add(int fd, const char* name, unsigned char type, uint64_t& total, std::string& subfolders) {
        if (type == DT_DIR) {
            appendName(subfolders, name);  // a folder's own length is not counted: no need to stat it
            return;
        }
        struct stat st {};
        if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return;
        if (S_ISDIR(st.st_mode)) {
            appendName(subfolders, name);  // the file system did not tell the type in the entry
        } else {
            total += static_cast<uint64_t>(st.st_size);
        }
    }

    std::unique_ptr<char[]> batch_;
};

struct Folder {
    int fd = -1;
    std::string pending;  // names of sub-folders still to visit, each ended by '\0'
    size_t next = 0;      // where the next pending name starts
    dev_t device = 0;     // identity, recorded when the descriptor is given up early
    ino_t inode = 0;
};

// Depth-first walk of one tree on the calling thread.
class TreeWalk {
  public:
    uint64_t run(int rootFd) {
        push(rootFd);
        while (depth_ > 0) {
            Folder& top = stack_[depth_ - 1];
            if (top.next >= top.pending.size()) {
                pop();
                continue;
            }
            const char* name = top.pending.c_str() + top.next;
            top.next += std::strlen(name) + 1;
            // A sub-folder that vanished, became something else or cannot be read counts 0.
            const int child = ::openat(top.fd, name, kFolderFlags);
            if (child >= 0) push(child);
        }
        return total_;
    }

  private:
    void push(int fd) {
        if (depth_ - firstOpen_ >= kMaxOpenFolders) releaseDescriptor(stack_[firstOpen_++]);
        if (stack_.size() <= depth_) stack_.emplace_back();
        Folder& folder = stack_[depth_++];
        folder.fd = fd;
        folder.pending.clear();
        folder.next = 0;
        reader_.read(fd, total_, folder.pending);
    }

    void pop() {
        Folder& top = stack_[depth_ - 1];
        if (depth_ >= 2 && depth_ - 2 < firstOpen_ && !reopenParent(top, stack_[depth_ - 2])) {
            abandon();
            return;
        }
        ::close(top.fd);
        top.fd = -1;
        --depth_;
    }

    static void releaseDescriptor(Folder& folder) {
        struct stat st {};
        if (::fstat(folder.fd, &st) == 0) {
            folder.device = st.st_dev;
            folder.inode = st.st_ino;
        }
        ::close(folder.fd);
        folder.fd = -1;
    }

    // Climbs back through ".." and checks it is still the folder we left; a tree moved meanwhile ends
    // the walk with the sum so far rather than measuring somewhere else.
    bool reopenParent(const Folder& child, Folder& parent) {
        const int fd = ::openat(child.fd, "..", kFolderFlags);
        if (fd < 0) return false;
        struct stat st {};
        if (::fstat(fd, &st) != 0 || st.st_dev != parent.device || st.st_ino != parent.inode) {
            ::close(fd);
            return false;
        }
        parent.fd = fd;
        --firstOpen_;
        return true;
    }

    void abandon() {
        for (size_t i = firstOpen_; i < depth_; ++i) ::close(stack_[i].fd);
        depth_ = 0;
        firstOpen_ = 0;
    }

    FolderReader reader_;
    std::vector<Folder> stack_;
    size_t depth_ = 0;
    size_t firstOpen_ = 0;  // stack_[firstOpen_, depth_) hold open descriptors
    uint64_t total_ = 0;
};

// A large tree is measured by several threads, one subtree at a time. The top of the tree is read
// breadth-first until there are enough subtrees to share out; a small tree is finished right there
// and never starts a thread, and a deep narrow one leaves a single subtree for this thread.
class SharedWalk {
  public:
    explicit SharedWalk(int rootFd) { open_.push_back(rootFd); }
    ~SharedWalk() {
        for (int fd : open_) ::close(fd);
    }
    SharedWalk(const SharedWalk&) = delete;
    SharedWalk& operator=(const SharedWalk&) = delete;

    uint64_t run() {
        expandTop();
        claimed_ = next_;
        const size_t helpers = helperCount();
        std::vector<std::thread> threads;
        try {
            for (size_t i = 0; i < helpers; ++i) threads.emplace_back([this] { measureSubtrees(); });
        } catch (const std::system_error&) {
            // No more threads to be had: the ones started (and this one) do the work.
        }
        measureSubtrees();
        for (auto& t : threads) t.join();
        return total_.load();
    }

  private:
    struct Subtree {
        size_t parent;  // index into open_
        std::string name;
    };

    void expandTop() {
        FolderReader reader;
        uint64_t bytes = 0;
        addSubtrees(0, reader, bytes);
        while (next_ < frontier_.size() && frontier_.size() - next_ < kSharedSubtrees &&
               open_.size() < kMaxExpanded) {
            const Subtree item = frontier_[next_++];  // a copy: frontier_ grows below
            const int fd = ::openat(open_[item.parent], item.name.c_str(), kFolderFlags);
            if (fd < 0) continue;
            open_.push_back(fd);
            addSubtrees(open_.size() - 1, reader, bytes);
        }
        total_ += bytes;
    }

    void addSubtrees(size_t folder, FolderReader& reader, uint64_t& bytes) {
        std::string names;
        reader.read(open_[folder], bytes, names);
        for (size_t at = 0; at < names.size();) {
            const size_t end = names.find('\0', at);
            frontier_.push_back({folder, names.substr(at, end - at)});
            at = end + 1;
        }
    }

    size_t helperCount() const {
        const size_t cores = std::max(1u, std::thread::hardware_concurrency());
        const size_t workers = std::min({cores, kMaxThreads, frontier_.size() - next_});
        return workers > 0 ? workers - 1 : 0;
    }

    void measureSubtrees() {
        uint64_t bytes = 0;
        for (size_t i = claimed_++; i < frontier_.size(); i = claimed_++) {
            const int fd = ::openat(open_[frontier_[i].parent], frontier_[i].name.c_str(), kFolderFlags);
            if (fd >= 0) bytes += TreeWalk().run(fd);
        }
        total_ += bytes;
    }

    std::vector<int> open_;  // the folders read breadth-first, kept open for their subtrees
    std::vector<Subtree> frontier_;
    size_t next_ = 0;  // frontier_[next_...] are the subtrees left after the breadth-first part
    std::atomic<size_t> claimed_{0};
    std::atomic<uint64_t> total_{0};
};

}  // namespace

uint64_t CommUti::sizeOfFileRef(const std::string& path) {
    const int fd = ::open(path.c_str(), kFolderFlags);
    if (fd < 0) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) return static_cast<uint64_t>(st.st_size);
        return 0;
    }
    return SharedWalk(fd).run();
}

}  // namespace mm
