#pragma once
// Reading folders the cheap way: whole-buffer directory reads (getdents64) and sizes asked relative
// to the folder's descriptor, so no full path is built or resolved per entry.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mm::largefiles {

// An open folder descriptor, closed with the last owner.
class DirFd {
  public:
    explicit DirFd(int fd) : fd_(fd) {}
    ~DirFd();
    DirFd(const DirFd&) = delete;
    DirFd& operator=(const DirFd&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

// The entries of one folder in listing order (names packed in one buffer).
struct Listing {
    struct Entry {
        uint32_t nameOffset;
        uint16_t nameLength;
        uint8_t type;  // a DT_* value; DT_UNKNOWN when the file system did not say
        uint32_t readIndex;
    };
    std::string names;
    std::vector<Entry> entries;

    std::string_view name(const Entry& e) const { return {names.data() + e.nameOffset, e.nameLength}; }
    void clear() {
        names.clear();
        entries.clear();
    }
    void add(std::string_view name, uint8_t type, uint32_t readIndex);
};

// Opens the folder `name` inside `parentFd` without following a link (-1 on failure).
int openFolderAt(int parentFd, const char* name);
// Reads every entry of the open folder but "." and ".."; false when reading failed part-way
// (what was read stays in `out`).
bool readFolder(int fd, Listing& out);

// The kind of file system the open folder is on (0 when it cannot be told).
long fileSystemType(int fd);
// Whether a kind of file system holds the kernel's own views (processes, devices, control groups,
// kernel settings) rather than files: their sizes mean nothing and some are endless, so a walk that
// reaches one from elsewhere does not go in.
bool isVirtualFileSystem(long type);

struct EntryInfo {
    bool isDirectory = false;
    uint64_t size = 0;  // a file's data length; 0 when it cannot be read
};
// What an entry is; asks the file system only when the listing type does not tell a folder.
EntryInfo entryInfo(int dirFd, const char* name, uint8_t type);

}  // namespace mm::largefiles
