/*
 * Opens folders one path component at a time from a trusted starting point and answers the listing
 * and status questions on top of that walk. Each step opens the next component relative to the
 * descriptor already held, so the final descriptor belongs to the folder the walk really reached.
 * Listing and status calls then work on that descriptor instead of resolving the path again.
 * Failures come back as an empty optional or an error number taken from errno.
 */
#include "core/junk/FolderEntries.h"

#include <cerrno>

namespace mm {

namespace {

const platform::DirectoryReader& reader() {
    return platform::directoryReader();
}

std::string trimmed(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

std::optional<BeneathFolder> openBeneath(const std::string& anchorPath, const std::string& path) {
    std::string anchor = trimmed(anchorPath);
    // The slash is part of the comparison: with anchor "/Users/al", "/Users/al/x" is inside but
    // "/Users/alice" is not.
    const bool inside =
        !anchor.empty() && (path == anchor || path.rfind(anchor == "/" ? anchor : anchor + "/", 0) == 0);
    if (!inside) anchor = "/";
    BeneathFolder folder;
    folder.fd = reader().openFolder(anchor, true);
    if (!folder.fd) return std::nullopt;
    for (size_t start = anchor.size();;) {
        auto stat = reader().statOpen(folder.fd.get());
        if (!stat) return std::nullopt;
        folder.stat = *stat;
        folder.chain.push_back(idOf(*stat));
        size_t begin = path.find_first_not_of('/', start);
        if (begin == std::string::npos) return folder;
        size_t end = path.find('/', begin);
        if (end == std::string::npos) end = path.size();
        const std::string component = path.substr(begin, end - begin);
        start = end;
        if (component == ".") continue;
        // Going up could leave the anchor, so ".." ends the walk with EINVAL instead of being
        // resolved.
        if (component == "..") {
            errno = EINVAL;
            return std::nullopt;
        }
        platform::UniqueFd next = reader().openFolderAt(folder.fd.get(), component.c_str());
        if (!next) return std::nullopt;
        folder.fd = std::move(next);
    }
}

std::vector<FolderEntry> entriesOf(const BeneathFolder& folder, int* error) {
    platform::Listing listing;
    const bool complete = reader().readFolder(folder.fd.get(), listing);
    // errno has to be read here, before the statAt calls below can overwrite it.
    if (error) *error = complete ? 0 : errno;
    std::vector<FolderEntry> entries;
    entries.reserve(listing.entries.size());
    for (const auto& e : listing.entries) {
        auto stat = reader().statAt(folder.fd.get(), listing.cName(e), false);
        if (stat) entries.push_back({std::string(listing.name(e)), *stat});  // else gone since it was listed
    }
    return entries;
}

std::vector<std::string> entryNames(const std::string& anchor, const std::string& folder, int* error) {
    std::vector<std::string> names;
    auto opened = openBeneath(anchor, folder);
    if (!opened) {
        if (error) *error = errno;
        return names;
    }
    platform::Listing listing;
    const bool complete = reader().readFolder(opened->fd.get(), listing);
    if (error) *error = complete ? 0 : errno;
    for (const auto& e : listing.entries) names.emplace_back(listing.name(e));
    return names;
}

bool isFolder(const std::string& anchor, const std::string& path) {
    return openBeneath(anchor, path).has_value();
}

std::optional<platform::EntryStat> entryBeneath(const std::string& anchor, const std::string& path) {
    const std::string p = trimmed(path);
    const size_t slash = p.rfind('/');
    // A path without a slash, or "/" itself, has no parent and name to split into, so there is no
    // answer.
    if (slash == std::string::npos || slash + 1 == p.size()) return std::nullopt;
    auto parent = openBeneath(anchor, slash == 0 ? "/" : p.substr(0, slash));
    if (!parent) return std::nullopt;
    return reader().statAt(parent->fd.get(), p.c_str() + slash + 1, false);
}

}  // namespace mm
