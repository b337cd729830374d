/*
 * Overwrites files and removes them, and empties folders from the bottom up. The kind of an entry
 * decides its path: a file is overwritten, renamed, truncated and unlinked, a folder is walked
 * with an explicit stack of frames, and anything else is just unlinked. Work is done relative to
 * open folder descriptors, and identities are compared again after opening, so a name that changes
 * meanwhile is noticed. A failure is reported where it happens and keeps the folders above it in
 * place, while the walk mostly goes on with the next entry.
 */
#include "tools/srm/Eraser.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/DirectoryReader.h"

namespace mm::srm {

namespace {

using platform::EntryKind;
using platform::UniqueFd;

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// Folder descriptors held open while descending; the ones further up are given up and reopened through
// "..", checked against the folder they were, on the way back.
constexpr size_t kOpenLevels = 32;
constexpr int kRenameTries = 100;

std::string reason(int error) {
    return std::strerror(error);
}

// "a/b//" → folder "a", name "b"; false for "/", ".", "..".
bool splitPath(const std::string& path, std::string& folder, std::string& name) {
    // Trailing slashes are cut first so that the last component is never empty for "a/b//"; a lone
    // "/" is left whole and refused below.
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    const size_t slash = p.rfind('/');
    name = slash == std::string::npos ? p : p.substr(slash + 1);
    folder = slash == std::string::npos ? "." : slash == 0 ? "/" : p.substr(0, slash);
    return !name.empty() && name != "." && name != ".." && name != "/";
}

}  // namespace

// One folder on the way down: its listing, the position in it, and the device and inode that prove
// its identity when it has to be reopened.
struct Eraser::Frame {
    UniqueFd fd;  // invalid while given up
    platform::Listing listing;
    size_t next = 0;
    uint64_t device = 0;
    uint64_t inode = 0;
    std::string name;          // inside the folder above
    size_t shownLength = 0;    // of the shown path of the folder above
    bool kept = false;         // something below could not be erased, so the folder stays
};

Eraser::Eraser(EraseOptions options, std::FILE* out, std::FILE* err)
    : options_(std::move(options)), out_(out), err_(err) {}

// Always answers false, so a caller can report and give up in one return.
bool Eraser::failed(const std::string& shown, const std::string& why) {
    std::fprintf(err_, "srm: %s: %s\n", shown.c_str(), why.c_str());
    std::fflush(err_);
    return false;
}

void Eraser::said(const std::string& shown, const std::string& what) {
    if (!options_.verbose) return;
    std::fprintf(out_, "%s: %s\n", shown.c_str(), what.c_str());
    std::fflush(out_);
}

bool Eraser::erase(const std::string& path) {
    std::string folder;
    std::string name;
    if (!splitPath(path, folder, name)) return failed(path, "refusing to erase this path");
    // Links in the leading folders are followed, but the last component is looked up separately
    // without following.
    UniqueFd parent(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parent) return failed(path, reason(errno));
    const auto st = platform::directoryReader().statAt(parent.get(), name.c_str(), false);
    if (!st) return failed(path, reason(errno));
    switch (st->kind) {
        case EntryKind::Folder:
            if (!options_.recursive) return failed(path, "is a folder (-r erases folders)");
            // Remembered for enterFolder, which refuses to leave this file system.
            rootDevice_ = st->device;
            rootMount_ = st->mountId;
            return eraseFolder(parent.get(), name, path);
        case EntryKind::File:
            return eraseFile(parent.get(), name.c_str(), path);
        // Symbolic links and special files have no content to overwrite here, so only the name
        // goes.
        default:
            return removeEntry(parent.get(), name.c_str(), path);
    }
}

// Whether the entry can be removed from its folder at all: nothing is overwritten that would then stay.
bool Eraser::mayRemoveFrom(int dirFd, const char* name, const std::string& shown) {
    // Checked with the effective user's rights, because those are what unlinking will use.
    if (::faccessat(dirFd, ".", W_OK | X_OK, AT_EACCESS) != 0) {
        return failed(shown, "cannot be removed from its folder (" + reason(errno) + "); left untouched");
    }
    struct stat folder {};
    struct stat entry {};
    const uid_t me = ::geteuid();
    // In a sticky folder such as /tmp, only the owner of the entry, the owner of the folder or
    // root may remove it.
    if (me != 0 && ::fstat(dirFd, &folder) == 0 && (folder.st_mode & S_ISVTX) && folder.st_uid != me &&
        ::fstatat(dirFd, name, &entry, AT_SYMLINK_NOFOLLOW) == 0 && entry.st_uid != me) {
        return failed(shown, "belongs to another user in a shared folder; left untouched");
    }
    return true;
}

bool Eraser::eraseFile(int dirFd, const char* name, const std::string& shown) {
    if (!mayRemoveFrom(dirFd, name, shown)) return false;
    // Copying the content after a pass has to read the file back, so write-only access is not
    // enough then.
    const int mode = options_.passCopies.empty() ? O_WRONLY : O_RDWR;
    // O_NONBLOCK keeps the open from hanging if the name has become a pipe, and O_NOFOLLOW refuses
    // a link put in its place.
    const int flags = mode | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    UniqueFd fd(::openat(dirFd, name, flags));
    if (!fd && errno == EACCES && options_.force) {
        // A read-only file of one's own: give the owner write rights on the file that was opened.
        UniqueFd reading(::openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat st {};
        if (reading && ::fstat(reading.get(), &st) == 0 && S_ISREG(st.st_mode) &&
            ::fchmod(reading.get(), (st.st_mode & 07777) | S_IWUSR | S_IRUSR) == 0) {
            fd.reset(::openat(dirFd, name, flags));
        }
        // The calls above may have changed errno; the report should name the original refusal.
        if (!fd) errno = EACCES;
    }
    if (!fd) return failed(shown, "cannot open for writing: " + reason(errno));
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return failed(shown, reason(errno));
    // The kind was looked up by name before the open, so the opened file itself is checked before
    // a byte is written.
    if (!S_ISREG(st.st_mode)) return failed(shown, "changed into something other than a file; left untouched");
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    const size_t count = options_.passes.size();
    std::string error;
    // The callback gets a pass index from 0, shown from 1. The number in a copy's name is not
    // reset, so copies from several files do not share names.
    const bool written = overwriter_.overwrite(fd.get(), size, options_.passes, [&](size_t i) {
        if (!options_.passCopies.empty()) {
            overwriter_.copyContent(fd.get(), size,
                                    options_.passCopies + "/pass-" + std::to_string(++passCopyCount_));
        }
        said(shown, "pass " + std::to_string(i + 1) + "/" + std::to_string(count) + " (" +
                        options_.passes[i].describe() + ")");
        return true;
    }, &error);
    if (!written) return failed(shown, error);
    return hideAndRemove(dirFd, name, fd.get(), shown);
}

// The overwritten file goes under a random name of the same length (the old name leaves the folder),
// is cut to nothing and removed.
bool Eraser::hideAndRemove(int dirFd, const char* name, int fd, const std::string& shown) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string hidden(std::strlen(name), 'x');
    bool renamed = false;
    for (int attempt = 0; attempt < kRenameTries && !renamed; ++attempt) {
        // The array's size includes its closing zero byte; subtracting 1 leaves the 62 letters and
        // digits.
        for (char& c : hidden) c = kLetters[names_.next() % (sizeof kLetters - 1)];
        // RENAME_NOREPLACE protects a file that already has the random name: EEXIST leads to
        // another try, and other errors end the attempts.
        if (::renameat2(dirFd, name, dirFd, hidden.c_str(), RENAME_NOREPLACE) == 0) {
            renamed = true;
        } else if (errno != EEXIST) {
            return failed(shown, "overwritten, but cannot be renamed: " + reason(errno));
        }
    }
    if (!renamed) return failed(shown, "overwritten, but no free name to rename it to");
    // The descriptor still refers to the file after the rename. Its length is cut and synced
    // before the last name goes.
    if (::ftruncate(fd, 0) != 0 || ::fsync(fd) != 0) {
        return failed(shown, "overwritten, but cannot be truncated: " + reason(errno));
    }
    if (::unlinkat(dirFd, hidden.c_str(), 0) != 0) {
        return failed(shown, "overwritten, but cannot be removed (now named " + hidden + "): " + reason(errno));
    }
    said(shown, "removed");
    return true;
}

bool Eraser::removeEntry(int dirFd, const char* name, const std::string& shown) {
    if (::unlinkat(dirFd, name, 0) != 0) return failed(shown, "cannot remove: " + reason(errno));
    said(shown, "removed");
    return true;
}

// Walks depth first with its own stack, so a deep tree does not use up the call stack. `shown`
// follows the top frame's path for messages.
bool Eraser::eraseFolder(int parentFd, const std::string& name, const std::string& shownRoot) {
    std::vector<Frame> frames;
    std::string shown = shownRoot;
    {
        UniqueFd fd = platform::directoryReader().openFolderAt(parentFd, name.c_str());
        if (!fd) return failed(shown, "cannot open folder: " + reason(errno));
        Frame root;
        root.fd = std::move(fd);
        root.name = name;
        root.shownLength = 0;
        const auto st = platform::directoryReader().statOpen(root.fd.get());
        if (!st) return failed(shown, reason(errno));
        root.device = st->device;
        root.inode = st->inode;
        if (!platform::directoryReader().readFolder(root.fd.get(), root.listing)) {
            failed(shown, "cannot read folder: " + reason(errno));
            // The folder still goes on the stack, marked as kept, so finishFolder reports that it
            // stays.
            root.kept = true;
        }
        frames.push_back(std::move(root));
    }
    bool allErased = true;
    while (!frames.empty()) {
        Frame& top = frames.back();
        if (top.next == top.listing.entries.size()) {
            // finishFolder stands first in the condition so that it runs even after an earlier
            // failure. It pops the frame, so `top` must not be used afterwards.
            allErased = finishFolder(frames, parentFd, shown) && allErased;
            continue;
        }
        // The position moves on before the entry is handled, so a failed entry is not tried again.
        const char* entryName = top.listing.cName(top.listing.entries[top.next++]);
        const auto st = platform::directoryReader().statAt(top.fd.get(), entryName, false);
        if (!st) continue;  // gone since the folder was read
        const std::string entryShown = shown + "/" + entryName;
        bool done = true;
        if (st->kind == EntryKind::Folder) {
            done = enterFolder(frames, entryName, entryShown);
            if (done) shown = entryShown;
        } else if (st->kind == EntryKind::File) {
            done = eraseFile(top.fd.get(), entryName, entryShown);
        } else {
            done = removeEntry(top.fd.get(), entryName, entryShown);
        }
        if (!done) {
            // Taken afresh from the stack. A folder that was not entered has pushed no frame, so
            // this is still the one that holds the entry.
            frames.back().kept = true;
            allErased = false;
        }
    }
    return allErased;
}

// Opens the folder `name` of the top frame as the new top frame; false (reported) when it is not entered.
bool Eraser::enterFolder(std::vector<Frame>& frames, const char* name, const std::string& shown) {
    const auto& reader = platform::directoryReader();
    Frame& parent = frames.back();
    const auto listed = reader.statAt(parent.fd.get(), name, false);
    UniqueFd fd = reader.openFolderAt(parent.fd.get(), name);
    if (!fd) return failed(shown, "cannot open folder: " + reason(errno));
    const auto st = reader.statOpen(fd.get());
    // Looked up by name before the open and by descriptor after it; a difference means the folder
    // was swapped in between.
    if (!st || !listed || !st->sameFile(*listed)) return failed(shown, "changed while being erased; not entered");
    // The mount id also catches a bind mount, which can have the same device number. It is
    // compared only when both ids are known.
    if (st->device != rootDevice_ || (rootMount_ && st->mountId && st->mountId != rootMount_)) {
        return failed(shown, "on another file system; not entered");
    }
    Frame frame;
    frame.fd = std::move(fd);
    frame.device = st->device;
    frame.inode = st->inode;
    frame.name = name;
    // For "a/b/c" and the name "c" this is 5 - 1 - 1 = 3, the length of "a/b".
    frame.shownLength = shown.size() - std::strlen(name) - 1;
    if (!reader.readFolder(frame.fd.get(), frame.listing)) {
        failed(shown, "cannot read folder: " + reason(errno));
        frame.kept = true;
    }
    frames.push_back(std::move(frame));
    // With 33 frames, index 33 - 1 - 32 = 0 is closed, with 34 index 1, so at most 32 folders stay
    // open.
    if (frames.size() > kOpenLevels) frames[frames.size() - 1 - kOpenLevels].fd.reset();
    return true;
}

// Everything below the top frame has been dealt with: remove its folder from the one above (the root's
// from `rootParentFd`). False (reported) when the folder stays.
bool Eraser::finishFolder(std::vector<Frame>& frames, int rootParentFd, std::string& shown) {
    // Moved out before the pop, because its descriptor may be needed to reach the folder above.
    Frame done = std::move(frames.back());
    frames.pop_back();
    const std::string doneShown = shown;
    shown.resize(done.shownLength);
    int parentFd = rootParentFd;
    if (!frames.empty()) {
        Frame& parent = frames.back();
        if (!parent.fd) {
            UniqueFd up(::openat(done.fd.get(), "..", kFolderFlags));
            const auto st = up ? platform::directoryReader().statOpen(up.get()) : std::nullopt;
            // If this folder was moved, ".." leads elsewhere, and removing by name there could hit
            // a stranger's entry.
            if (!st || st->device != parent.device || st->inode != parent.inode) {
                failed(shown, "moved while being erased; stopped");
                // An empty stack ends the loop in eraseFolder, so nothing further up is touched.
                frames.clear();
                return false;
            }
            parent.fd = std::move(up);
        }
        parentFd = parent.fd.get();
    }
    done.fd.reset();
    bool removed = !done.kept;
    if (done.kept) {
        failed(doneShown, "folder not removed: not everything in it was erased");
    } else if (::unlinkat(parentFd, done.name.c_str(), AT_REMOVEDIR) != 0) {
        removed = failed(doneShown, "cannot remove folder: " + reason(errno));
    } else {
        said(doneShown, "removed");
    }
    // Passes the mark upwards, so the folders above are not tried for removal while this one
    // remains.
    if (!removed && !frames.empty()) frames.back().kept = true;
    return removed;
}

}  // namespace mm::srm
