#include "core/removal/RemoveTree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/DirectoryReader.h"

namespace mm {

namespace {

using platform::EntryKind;
using platform::EntryStat;
using platform::Listing;
using platform::UniqueFd;

// Folder descriptors held at once while descending. Deeper folders make the walk give up the shallowest
// one and come back to it later through "..", checked against the folder it was.
constexpr size_t kMaxOpenFolders = 64;

const platform::DirectoryReader& reader() {
    return platform::directoryReader();
}

void noteError(std::string* error, const std::string& what, int err) {
    if (error && error->empty()) *error = what + ": " + std::strerror(err);
}

// Two folders on one mount: the same device and, where the system tells it, the same mount (a bind
// mount shows the device of what it binds).
bool sameMount(const EntryStat& a, const EntryStat& b) {
    return a.device == b.device && (a.mountId == 0 || b.mountId == 0 || a.mountId == b.mountId);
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

// Opens the folder holding the item: its trusted part as usual, the rest one component at a time,
// never through a link.
UniqueFd openParent(const std::string& parent, const RemoveOptions& options, std::string* error) {
    const std::string trusted = trustedPart(parent, options);
    if (trusted != parent && (parent.empty() || parent.front() != '/')) {
        if (error) *error = "not an absolute path: '" + parent + "'";
        errno = EINVAL;
        return {};
    }
    UniqueFd fd = reader().openFolder(trusted, true);
    if (!fd) {
        if (errno != ENOENT) noteError(error, "cannot open '" + trusted + "'", errno);
        return {};
    }
    size_t start = trusted == "/" ? 1 : trusted.size() + 1;
    while (start < parent.size()) {
        size_t end = parent.find('/', start);
        if (end == std::string::npos) end = parent.size();
        const std::string component = parent.substr(start, end - start);
        start = end + 1;
        if (component.empty() || component == ".") continue;
        if (component == "..") {
            if (error) *error = "'..' in '" + parent + "'";
            errno = EINVAL;
            return {};
        }
        UniqueFd next = reader().openFolderAt(fd.get(), component.c_str());
        if (!next) {
            const int err = errno;
            if (err != ENOENT) {
                noteError(error,
                          "cannot open '" + component + "' of '" + parent + "' without following links", err);
            }
            errno = err;
            return {};
        }
        fd = std::move(next);
    }
    return fd;
}

bool giveOwnerRights(int dirFd, const char* name) {
    const auto st = reader().statAt(dirFd, name, false);
    if (!st || !st->isFolder()) return false;
    return ::fchmodat(dirFd, name, (st->mode & 07777) | S_IRWXU, 0) == 0;
}

bool giveOwnerRights(int fd) {
    const auto st = reader().statOpen(fd);
    return st && ::fchmod(fd, (st->mode & 07777) | S_IRWXU) == 0;
}

struct Frame {
    UniqueFd fd;       // invalid while given up to save descriptors
    std::string name;  // inside the parent frame
    EntryStat stat;
    Listing listing;  // read whole when the folder is entered
    size_t next = 0;
    bool kept = false;  // something inside could not be removed
};

// Goes through the tree of one folder, deepest entries first. The survey only looks: it opens every
// folder as the removal will and stops at the first one it cannot enter or that is another mount, so an
// item that cannot be removed whole fails before anything in it is touched. The removal then unlinks,
// and still never enters another mount (one may have appeared since the survey).
class TreeWalk {
  public:
    enum class Pass { Survey, Remove };

    TreeWalk(Pass pass, int parentFd, const EntryStat& mount, std::string rootPath,
             const RemoveOptions& options, std::string* error)
        : pass_(pass),
          parentFd_(parentFd),
          mount_(mount),
          rootPath_(std::move(rootPath)),
          options_(options),
          error_(error) {}

    // Survey: whether the whole tree can be entered and is on one mount. Remove: false when the walk
    // had to give up (what is left is judged by the caller).
    bool run(const std::string& name) {
        if (push(parentFd_, name.c_str()) != Pushed::Yes) return false;
        while (!frames_.empty()) {
            Frame& top = *frames_.back();
            if (top.next == top.listing.entries.size()) {
                if (!pop()) return false;
                continue;
            }
            const Listing::Entry& entry = top.listing.entries[top.next++];
            if (!visit(top, top.listing.cName(entry), entry.kind)) return false;
        }
        return true;
    }

    bool foundOtherMount() const { return otherMount_; }

  private:
    enum class Pushed { Yes, NotAFolder, Kept };

    // False when a survey has seen enough to refuse the item.
    bool visit(Frame& top, const char* child, EntryKind kind) {
        if (kind == EntryKind::Unknown) {
            auto st = reader().statAt(top.fd.get(), child, false);
            if (!st && errno == EACCES && options_.makeWritable && giveOwnerRights(top.fd.get()))
                st = reader().statAt(top.fd.get(), child, false);
            if (!st) return true;  // gone meanwhile
            kind = st->kind;
        }
        if (kind == EntryKind::Folder) {
            const Pushed pushed = push(top.fd.get(), child);
            if (pushed == Pushed::Yes) return true;
            if (pushed == Pushed::Kept) {
                top.kept = true;
                return pass_ == Pass::Remove;
            }
        }
        if (pass_ == Pass::Remove && !unlinkIn(top, child, 0)) top.kept = true;
        return true;
    }

    // Removes `child` of the frame's folder, giving the folder owner rights once if needed.
    bool unlinkIn(Frame& frame, const char* child, int flags) {
        const int dirFd = frame.fd.get();
        if (::unlinkat(dirFd, child, flags) == 0 || errno == ENOENT) return true;
        if ((errno == EACCES || errno == EPERM) && options_.makeWritable && giveOwnerRights(dirFd) &&
            (::unlinkat(dirFd, child, flags) == 0 || errno == ENOENT)) {
            return true;
        }
        noteError(error_, "cannot remove '" + pathOf(child) + "'", errno);
        return false;
    }

    // Enters the folder `name` of `dirFd` as the new top frame. A link or file found in its place (or
    // nothing) is left to the caller; a folder that cannot be entered, or that is another mount, is kept.
    Pushed push(int dirFd, const char* name) {
        UniqueFd fd = reader().openFolderAt(dirFd, name);
        if (!fd && errno == EACCES && options_.makeWritable && giveOwnerRights(dirFd, name))
            fd = reader().openFolderAt(dirFd, name);
        if (!fd) {
            if (errno == ELOOP || errno == ENOTDIR || errno == ENOENT) return Pushed::NotAFolder;
            noteError(error_, "cannot open '" + pathOf(name) + "'", errno);
            return Pushed::Kept;
        }
        auto stat = reader().statOpen(fd.get());
        if (!stat) {
            noteError(error_, "cannot examine '" + pathOf(name) + "'", errno);
            return Pushed::Kept;
        }
        if (!sameMount(*stat, mount_)) {
            otherMount_ = true;
            noteError(error_, "'" + pathOf(name) + "' is another mount; nothing in it is removed", EXDEV);
            return Pushed::Kept;
        }
        auto frame = std::make_unique<Frame>();
        if (!reader().readFolder(fd.get(), frame->listing)) {
            // What was read is still removed; the folder itself will then be found not empty.
            noteError(error_, "cannot read '" + pathOf(name) + "'", errno);
        }
        frame->fd = std::move(fd);
        frame->name = name;
        frame->stat = *stat;
        frames_.push_back(std::move(frame));
        if (++openFolders_ > kMaxOpenFolders) giveUpShallowest();
        return Pushed::Yes;
    }

    void giveUpShallowest() {
        for (auto& frame : frames_) {
            if (frame->fd) {
                frame->fd.reset();
                --openFolders_;
                return;
            }
        }
    }

    // The top frame is through: remove its folder from the parent frame.
    bool pop() {
        std::unique_ptr<Frame> done = std::move(frames_.back());
        frames_.pop_back();
        if (!frames_.empty() && !frames_.back()->fd && !reopen(*frames_.back(), done->fd.get())) return false;
        done->fd.reset();
        --openFolders_;
        if (pass_ == Pass::Survey) return true;
        if (frames_.empty()) {
            if (!done->kept && ::unlinkat(parentFd_, done->name.c_str(), AT_REMOVEDIR) != 0 &&
                errno != ENOENT)
                noteError(error_, "cannot remove '" + rootPath_ + "'", errno);
            return true;
        }
        Frame& parent = *frames_.back();
        if (done->kept || !unlinkIn(parent, done->name.c_str(), AT_REMOVEDIR)) parent.kept = true;
        return true;
    }

    // Comes back to a given-up frame through "..": only if it is still the same folder.
    bool reopen(Frame& frame, int childFd) {
        UniqueFd fd = reader().openFolderAt(childFd, "..");
        const auto st = fd ? reader().statOpen(fd.get()) : std::nullopt;
        if (!st || !st->sameFile(frame.stat)) {
            noteError(error_, "'" + pathOf(nullptr) + "' moved during its removal", EBUSY);
            return false;
        }
        frame.fd = std::move(fd);
        ++openFolders_;
        return true;
    }

    // The path of `child` in the top frame (of the top frame itself when null; the item before any).
    std::string pathOf(const char* child) const {
        std::string path = rootPath_;
        for (size_t i = 1; i < frames_.size(); ++i) path += "/" + frames_[i]->name;
        if (child && !frames_.empty()) path += std::string("/") + child;
        return path;
    }

    const Pass pass_;
    const int parentFd_;
    const EntryStat mount_;
    const std::string rootPath_;
    const RemoveOptions& options_;
    std::string* error_;
    std::vector<std::unique_ptr<Frame>> frames_;
    size_t openFolders_ = 0;
    bool otherMount_ = false;
};

}  // namespace

bool removeTree(const std::string& path, std::string* error, const RemoveOptions& options,
                RemoveFailure* why) {
    if (error) error->clear();
    if (why) *why = RemoveFailure::None;
    auto fail = [&](RemoveFailure kind) {
        if (why) *why = kind;
        return false;
    };
    std::string parent;
    std::string base;
    if (!splitPath(path, parent, base, error)) return fail(RemoveFailure::Other);
    const UniqueFd parentFd = openParent(parent, options, error);
    if (!parentFd) return errno == ENOENT || fail(RemoveFailure::Other);  // its folder is gone, so is it
    const auto parentStat = reader().statOpen(parentFd.get());
    const auto st = reader().statAt(parentFd.get(), base.c_str(), false);
    if (!parentStat || !st) {
        if (errno == ENOENT) return true;
        noteError(error, "cannot examine '" + path + "'", errno);
        return fail(RemoveFailure::Other);
    }
    if (st->isFolder()) {
        // A folder that is itself a mount point is another file system's root: emptying it would empty
        // that volume, and the folder would stay anyway.
        if (!sameMount(*st, *parentStat)) {
            noteError(error, "'" + path + "' is a mount point; nothing in it is removed", EXDEV);
            return fail(RemoveFailure::OtherMount);
        }
        TreeWalk survey(TreeWalk::Pass::Survey, parentFd.get(), *st, path, options, error);
        const bool whole = survey.run(base);
        if (survey.foundOtherMount()) return fail(RemoveFailure::OtherMount);
        if (whole) {
            TreeWalk removal(TreeWalk::Pass::Remove, parentFd.get(), *st, path, options, error);
            removal.run(base);
            if (removal.foundOtherMount()) return fail(RemoveFailure::OtherMount);
        }
    } else if (::unlinkat(parentFd.get(), base.c_str(), 0) != 0 && errno != ENOENT) {
        noteError(error, "cannot remove '" + path + "'", errno);
    }
    // The outcome decides: the item is removed exactly when nothing is left at its name.
    if (reader().statAt(parentFd.get(), base.c_str(), false)) {
        if (error && error->empty()) *error = "'" + path + "' still exists";
        return fail(RemoveFailure::Other);
    }
    return errno == ENOENT || fail(RemoveFailure::Other);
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

}  // namespace mm
