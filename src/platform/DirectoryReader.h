#pragma once
// The one directory walker of the system, and the few descriptor-relative calls it is made of.
//
// Every walk is iterative and relative to directory descriptors: a name is opened inside the folder that
// was read, never by rebuilding a path, so a folder swapped for a link between reading and entering cannot
// carry a walk elsewhere (the walker checks that what it enters is what it listed). It holds only a bounded
// number of descriptors, whatever the depth. Its policy is explicit: symbolic links below the root are not
// followed unless asked, a walk may be kept on the mount of its root, the kernel's own views (processes,
// devices, control groups) are not entered, and a folder that cannot be read is reported, not skipped in
// silence.
#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "platform/UniqueFd.h"

namespace mm::platform {

enum class EntryKind : uint8_t { Unknown, File, Folder, Link, Other };

// What the file system says of one entry (the link itself, unless a link was followed on purpose).
struct EntryStat {
    EntryKind kind = EntryKind::Unknown;
    uint64_t size = 0;       // logical length of a file (or of a link's text); 0 for a folder
    uint64_t allocated = 0;  // bytes the entry occupies on its device
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t mountId = 0;  // tells two mounts of one device apart (bind mounts); 0 when unknown
    uint32_t mode = 0;     // st_mode
    uint32_t owner = 0;
    uint64_t links = 0;
    int64_t modified = 0;  // seconds since the epoch
    int64_t modifiedNanos = 0;
    int64_t created = 0;  // 0 when the file system does not keep it
    int64_t accessed = 0;

    bool isFolder() const { return kind == EntryKind::Folder; }
    bool sameFile(const EntryStat& other) const { return device == other.device && inode == other.inode; }
};

// The names of one folder in the order the file system gave them, packed in one buffer.
struct Listing {
    struct Entry {
        uint32_t nameOffset;
        uint16_t nameLength;
        EntryKind kind;  // what the listing told; Unknown when it did not
        uint64_t inode;
    };
    std::string names;  // each name ends with '\0', so it can be handed to the system as it is
    std::vector<Entry> entries;

    std::string_view name(const Entry& e) const { return {names.data() + e.nameOffset, e.nameLength}; }
    const char* cName(const Entry& e) const { return names.data() + e.nameOffset; }
    void clear() {
        names.clear();
        entries.clear();
    }
};

struct WalkPolicy {
    // Go into links to folders found below the root (loops are not entered twice). Off: a link is an entry.
    bool followLinks = false;
    // A root that is itself a link to a folder is entered (the folder the user chose is what it names).
    bool followRootLink = true;
    // Do not enter a folder on another mount than the root (bind mounts included).
    bool oneFileSystem = false;
    // Go into proc, sysfs, devpts and the like when met below the root. Their sizes mean nothing.
    bool enterKernelViews = false;
    // Full status of folder entries too; when false a folder the listing names as one is only known as a
    // folder (its status is read once it is entered, see WalkFolder::stat).
    bool statFolders = true;
    // Read the status of every folder entered (WalkFolder::stat). Off: an entered folder is only known
    // by what its listing said (a folder, its inode number); it is still on when the policy itself needs
    // the status (links followed, one file system, kernel views kept out while something is mounted below
    // the root as the walk starts, folder status).
    bool folderStatus = true;
    // The mount id and creation time of entries (EntryStat::mountId, ::created). Off: both are 0, and each
    // entry's status is read with a call that costs less, where only sizes and kinds matter.
    bool entryMountsAndBirth = true;
    // Folders visited at once; more than 1 calls the visitor from several threads, never two at a time for
    // entries of one folder (a folder of many entries is still shared out: its entries' status is read by
    // several threads, their visits are made one after the other), and WalkFolder::worker stays below it.
    // Such a walk takes more threads while it waits on the disk; they call the visitor in turns. 0: one per
    // processor this process may run on.
    unsigned threads = 1;
};

// A folder being walked. Valid only during the call it is handed to.
struct WalkFolder {
    const std::string& path;  // the root path as given, then names joined with '/'
    int fd;                   // the open folder; -1 in folderDone
    const EntryStat& stat;    // of the folder itself, read from its open descriptor
    void* cookie;             // what the visitor answered when the walk went in (the root: walk()'s)
    unsigned depth;           // 0 for the root
    size_t entries = 0;       // names the folder's listing holds (some may be gone before their visit)
    unsigned worker = 0;      // which of the walk's threads calls (0 .. threads-1), for per-thread state
};

struct WalkEntry {
    std::string_view name;
    const EntryStat& stat;
    bool throughLink;  // the entry is a link the policy follows; `stat` is of its target
    uint32_t place;    // among the folder's entries, in the order the listing gave them (a wide folder's
                       // entries may be visited out of that order, part by part)
    std::string path(const WalkFolder& in) const;
};

struct Descend {
    bool enter = false;
    void* cookie = nullptr;
};

enum class NotEntered { OtherMount, KernelView, Loop, Changed };

class WalkVisitor {
  public:
    virtual ~WalkVisitor() = default;
    // One entry of a folder being read. For a folder, answer whether the walk goes in; ignored otherwise.
    virtual Descend visit(const WalkFolder& folder, const WalkEntry& entry) = 0;
    // Every entry of the folder has been visited (its subfolders may not have been read yet).
    virtual void folderListed(const WalkFolder&) {}
    // Everything below the folder has been visited; its cookie is not used again.
    virtual void folderDone(const WalkFolder&) {}
    // A folder that could not be opened or read to its end (errno); what could be read was visited.
    virtual void unreadable(const std::string& /*path*/, int /*error*/, void* /*cookie*/) {}
    // A folder that was entered but could not be read to its end: told before its folderListed (its
    // folderDone follows as usual). Unless overridden, told as unreadable(); a visitor that must know
    // whether a folder it let in will get its folderDone overrides this one.
    virtual void readBrokenOff(const WalkFolder& folder, int error) {
        unreadable(folder.path, error, folder.cookie);
    }
    // A folder the visitor let in that the policy kept the walk out of. `Changed`: it was replaced by
    // something else between being listed and being entered.
    virtual void notEntered(const std::string& /*path*/, NotEntered, void* /*cookie*/) {}
};

struct WalkResult {
    bool rootEntered = false;  // false: the root is missing, not a folder or unreadable (`error`)
    int error = 0;
    bool stopped = false;  // the stop token was triggered before the walk was through
};

class DirectoryReader {
  public:
    virtual ~DirectoryReader() = default;

    // Opens the folder at `path`; its last component is followed only when `followLast`, the ones above it
    // resolve as usual. Invalid (errno set) when it is not a folder or cannot be opened.
    virtual UniqueFd openFolder(const std::string& path, bool followLast) const = 0;
    // Opens the folder `name` inside the open folder `parent`, never through a link.
    virtual UniqueFd openFolderAt(int parent, const char* name) const = 0;
    // Reads every entry of the open folder but "." and ".." into `out` (cleared first); false (errno set)
    // when reading failed part-way, with what was read kept.
    virtual bool readFolder(int fd, Listing& out) const = 0;
    // Status of `name` inside the open folder (`follow`: of a link's target).
    virtual std::optional<EntryStat> statAt(int dirFd, const char* name, bool follow) const = 0;
    // Status of a path, links not followed unless asked.
    virtual std::optional<EntryStat> statPath(const std::string& path, bool follow) const = 0;
    virtual std::optional<EntryStat> statOpen(int fd) const = 0;
    // Whether the open folder belongs to one of the kernel's own views rather than to files.
    virtual bool isKernelView(int fd) const = 0;
    // How many processors this process may run on (at least 1): the threads a walk of 0 threads takes.
    virtual unsigned availableProcessors() const = 0;

    // Walks the folder `root` and everything below it as the policy says.
    virtual WalkResult walk(const std::string& root, const WalkPolicy& policy, WalkVisitor& visitor,
                            std::stop_token stop = {}, void* rootCookie = nullptr) const = 0;
};

// The host's walker (the one used everywhere; tests walk real temporary trees).
DirectoryReader& directoryReader();
void installHost(std::shared_ptr<DirectoryReader> (*makeHost)());

}  // namespace mm::platform
