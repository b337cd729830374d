#pragma once
// The file-system questions of the junk scanner and its location lists. Every folder is reached from
// an anchor (the home folder, a volume's root, the system's root) that is resolved as usual; below it
// no component is entered through a symbolic link, so an application that plants a link in its own
// cache or support folder cannot make the scan list (and the clean remove) what the link points at.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/DirectoryReader.h"

namespace mm {

// Which file an entry is, whatever name it was reached by.
using FileId = std::pair<uint64_t, uint64_t>;  // device, inode

inline FileId idOf(const platform::EntryStat& st) {
    return {st.device, st.inode};
}

struct BeneathFolder {
    platform::UniqueFd fd;
    platform::EntryStat stat;
    std::vector<FileId> chain;  // the anchor and every folder below it down to this one
};

struct FolderEntry {
    std::string name;
    platform::EntryStat stat;  // of the entry itself (a link is a link)
};

// Opens the folder `path`, which is `anchor` or lies inside it; a path outside the anchor is opened from
// "/". Nothing when a component below the anchor is missing, not a folder or a link (errno tells).
std::optional<BeneathFolder> openBeneath(const std::string& anchor, const std::string& path);
// The entries of an open folder in the file system's order, hidden ones included; `error` (errno) when
// it could not be read to its end.
std::vector<FolderEntry> entriesOf(const BeneathFolder& folder, int* error = nullptr);

// The names directly inside `folder` (reached from `anchor`); empty when it cannot be listed, with the
// reason in `error` (errno) when asked.
std::vector<std::string> entryNames(const std::string& anchor, const std::string& folder,
                                    int* error = nullptr);
// Whether `path` is a real folder reached from `anchor` without a link.
bool isFolder(const std::string& anchor, const std::string& path);
// The status of the entry at `path` itself (reached from `anchor`, the last component not followed).
std::optional<platform::EntryStat> entryBeneath(const std::string& anchor, const std::string& path);

}  // namespace mm
