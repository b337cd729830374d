#include "core/removal/RemoveTree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <vector>

namespace mm::removal {

namespace {

// Open folder streams held at once while descending. Deeper folders make the walk close the shallowest
// stream and come back to it later through "..", checked against the folder it was.
constexpr size_t kMaxOpenFolders = 64;

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

class Fd {
  public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    int get() const { return fd_; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

  private:
    int fd_;
};

void noteError(std::string* error, const std::string& what, int err) {
    if (error && error->empty()) *error = what + ": " + std::strerror(err);
}

// Splits a path into the folder that holds the item and the item's name ("a/b//" → "a", "b").
bool splitPath(const std::string& path, std::string& parent, std::string& base, std::string* error) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    const size_t slash = p.rfind('/');
    base = slash == std::string::npos ? p : p.substr(slash + 1);
    if (slash == std::string::npos) {
        parent = ".";
    } else {
        parent = p.substr(0, slash);
        while (parent.size() > 1 && parent.back() == '/') parent.pop_back();
        if (parent.empty()) parent = "/";
    }
    if (base.empty() || base == "." || base == ".." || base == "/") {
        if (error) *error = "refusing to remove '" + path + "'";
        return false;
    }
    return true;
}

// Opens the folder holding the item. With noFollow every component from "/" is opened without
// following a link, so no component can redirect the removal.
// How much of `parent` may be resolved as usual: all of it, "/" only (no link anywhere), or the chosen
// folder when `parent` lies inside it.
std::string trustedPart(const std::string& parent, const RemoveOptions& options) {
    if (options.noFollowPath) return "/";
    std::string chosen = options.beneath;
    while (chosen.size() > 1 && chosen.back() == '/') chosen.pop_back();
    const std::string inside = chosen == "/" ? chosen : chosen + "/";
    if (chosen.empty() || (parent != chosen && parent.rfind(inside, 0) != 0)) return parent;
    if (!options.followFirstLevel || parent == chosen) return chosen;
    const size_t end = parent.find('/', inside.size());
    return end == std::string::npos ? parent : parent.substr(0, end);
}

int openParent(const std::string& parent, const RemoveOptions& options, std::string* error) {
    const std::string trusted = trustedPart(parent, options);
    if (trusted != parent && (parent.empty() || parent.front() != '/')) {
        if (error) *error = "not an absolute path: '" + parent + "'";
        errno = EINVAL;
        return -1;
    }
    Fd fd(::open(trusted.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno != ENOENT) noteError(error, "cannot open '" + trusted + "'", errno);
        return -1;
    }
    // The rest, one component at a time, never through a link.
    size_t start = trusted == "/" ? 1 : trusted.size() + 1;
    while (fd.get() >= 0 && start < parent.size()) {
        size_t end = parent.find('/', start);
        if (end == std::string::npos) end = parent.size();
        const std::string component = parent.substr(start, end - start);
        start = end + 1;
        if (component.empty() || component == ".") continue;
        if (component == "..") {
            if (error) *error = "'..' in '" + parent + "'";
            errno = EINVAL;
            return -1;
        }
        const int next = ::openat(fd.get(), component.c_str(), kFolderFlags);
        if (next < 0) {
            const int err = errno;
            if (err != ENOENT) {
                noteError(error,
                          "cannot open '" + component + "' of '" + parent + "' without following links", err);
            }
            errno = err;
            return -1;
        }
        fd.reset(next);
    }
    return fd.release();
}

bool giveOwnerRights(int dirFd, const char* name) {
    struct stat st {};
    if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode)) return false;
    return ::fchmodat(dirFd, name, (st.st_mode & 07777) | S_IRWXU, 0) == 0;
}

bool giveOwnerRights(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    return ::fchmod(fd, (st.st_mode & 07777) | S_IRWXU) == 0;
}

struct Frame {
    DIR* dir = nullptr;  // null while closed to save descriptors
    std::string name;    // name inside the parent frame
    dev_t dev = 0;
    ino_t ino = 0;
    std::set<std::string> kept;  // entries that could not be removed (not to be tried again)
};

class TreeRemover {
  public:
    TreeRemover(int parentFd, std::string rootPath, const RemoveOptions& options, std::string* error)
        : parentFd_(parentFd), rootPath_(std::move(rootPath)), options_(options), error_(error) {}
    ~TreeRemover() {
        for (auto& frame : frames_) {
            if (frame.dir) ::closedir(frame.dir);
        }
    }

    // Empties and removes the folder `name` of the parent; false when the walk had to give up.
    bool run(const std::string& name) {
        if (!push(parentFd_, name)) return false;
        while (!frames_.empty()) {
            errno = 0;
            dirent* entry = ::readdir(frames_.back().dir);
            if (!entry) {
                if (errno != 0) noteError(error_, "cannot read '" + currentPath() + "'", errno);
                if (!pop()) return false;
                continue;
            }
            const std::string child = entry->d_name;
            if (child == "." || child == ".." || frames_.back().kept.count(child)) continue;
            visit(child, entry->d_type);
        }
        return true;
    }

  private:
    void visit(const std::string& child, unsigned char type) {
        const int dirFd = ::dirfd(frames_.back().dir);
        if (type == DT_UNKNOWN) {
            struct stat st {};
            if (::fstatat(dirFd, child.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return;  // gone meanwhile
            type = S_ISDIR(st.st_mode) ? DT_DIR : DT_REG;
        }
        if (type == DT_DIR && push(dirFd, child)) return;
        if (type == DT_DIR && frames_.back().kept.count(child)) return;
        if (!unlinkIn(child, 0)) frames_.back().kept.insert(child);
    }

    // Removes `child` of the top frame's folder, giving the folder owner rights once if needed.
    bool unlinkIn(const std::string& child, int flags) {
        const int dirFd = ::dirfd(frames_.back().dir);
        if (::unlinkat(dirFd, child.c_str(), flags) == 0 || errno == ENOENT) return true;
        if ((errno == EACCES || errno == EPERM) && options_.makeWritable && giveOwnerRights(dirFd) &&
            (::unlinkat(dirFd, child.c_str(), flags) == 0 || errno == ENOENT)) {
            return true;
        }
        noteError(error_, "cannot remove '" + currentPath() + "/" + child + "'", errno);
        return false;
    }

    // Opens the folder `name` of `dirFd` as the new top frame. A link or file found in its place is left
    // to the caller (false with nothing kept); a folder that cannot be opened is kept.
    bool push(int dirFd, const std::string& name) {
        int fd = ::openat(dirFd, name.c_str(), kFolderFlags);
        if (fd < 0 && errno == EACCES && options_.makeWritable && giveOwnerRights(dirFd, name.c_str())) {
            fd = ::openat(dirFd, name.c_str(), kFolderFlags);
        }
        if (fd < 0) {
            if (errno == ELOOP || errno == ENOTDIR) return false;  // replaced meanwhile: unlink it instead
            if (errno != ENOENT) {
                const std::string where = frames_.empty() ? rootPath_ : currentPath() + "/" + name;
                noteError(error_, "cannot open '" + where + "'", errno);
                if (!frames_.empty()) frames_.back().kept.insert(name);
            }
            return false;
        }
        struct stat st {};
        ::fstat(fd, &st);
        DIR* dir = ::fdopendir(fd);
        if (!dir) {
            ::close(fd);
            return false;
        }
        if (++openFolders_ > kMaxOpenFolders) closeShallowest();
        frames_.push_back(Frame{dir, name, st.st_dev, st.st_ino, {}});
        return true;
    }

    void closeShallowest() {
        for (auto& frame : frames_) {
            if (frame.dir) {
                ::closedir(frame.dir);
                frame.dir = nullptr;
                --openFolders_;
                return;
            }
        }
    }

    // The top frame is empty (but for kept entries): remove its folder from the parent frame.
    bool pop() {
        Frame done = std::move(frames_.back());
        frames_.pop_back();
        if (!frames_.empty() && !frames_.back().dir && !reopen(frames_.back(), ::dirfd(done.dir))) {
            ::closedir(done.dir);
            --openFolders_;
            return false;
        }
        ::closedir(done.dir);
        --openFolders_;
        if (frames_.empty()) {
            if (::unlinkat(parentFd_, done.name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT) {
                noteError(error_, "cannot remove '" + rootPath_ + "'", errno);
            }
            return true;
        }
        if (!unlinkIn(done.name, AT_REMOVEDIR)) frames_.back().kept.insert(done.name);
        return true;
    }

    // Comes back to a closed frame through "..": only if it is still the same folder.
    bool reopen(Frame& frame, int childFd) {
        const int fd = ::openat(childFd, "..", kFolderFlags);
        struct stat st {};
        if (fd < 0 || ::fstat(fd, &st) != 0 || st.st_dev != frame.dev || st.st_ino != frame.ino) {
            if (fd >= 0) ::close(fd);
            noteError(error_, "'" + currentPath() + "' moved during its removal", EBUSY);
            return false;
        }
        frame.dir = ::fdopendir(fd);
        if (!frame.dir) {
            ::close(fd);
            return false;
        }
        ++openFolders_;
        return true;
    }

    std::string currentPath() const {
        std::string path = rootPath_;
        for (size_t i = 1; i < frames_.size(); ++i) path += "/" + frames_[i].name;
        return path;
    }

    int parentFd_;
    std::string rootPath_;
    const RemoveOptions& options_;
    std::string* error_;
    std::vector<Frame> frames_;
    size_t openFolders_ = 0;
};

}  // namespace

bool removeTree(const std::string& path, std::string* error, const RemoveOptions& options) {
    if (error) error->clear();
    std::string parent;
    std::string base;
    if (!splitPath(path, parent, base, error)) return false;
    Fd parentFd(openParent(parent, options, error));
    if (parentFd.get() < 0) return errno == ENOENT;  // the folder holding it is gone, so is the item
    struct stat st {};
    if (::fstatat(parentFd.get(), base.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return true;
        noteError(error, "cannot examine '" + path + "'", errno);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        TreeRemover remover(parentFd.get(), path, options, error);
        if (!remover.run(base)) return false;
    } else if (::unlinkat(parentFd.get(), base.c_str(), 0) != 0 && errno != ENOENT) {
        noteError(error, "cannot remove '" + path + "'", errno);
    }
    // The outcome decides: the item is removed exactly when nothing is left at its name.
    if (::fstatat(parentFd.get(), base.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (error && error->empty()) *error = "'" + path + "' still exists";
        return false;
    }
    return errno == ENOENT;
}

bool pathExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

bool makeDeletable(const std::string& path, std::string* error) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return true;  // nothing to make deletable
    const mode_t needed = S_ISDIR(st.st_mode) ? S_IRWXU : S_IWUSR;
    if ((st.st_mode & needed) == needed) return true;
    if (::fchmodat(AT_FDCWD, path.c_str(), (st.st_mode & 07777) | needed, 0) == 0) return true;
    if (error) *error = std::strerror(errno);
    return false;
}

}  // namespace mm::removal
