#pragma once
// Walks one starting folder and lists the regular files above a size limit and the application bundles
// met on the way. Runs on the search thread; stopSearch() and m_CurrentPath() may come from any thread.
//
// The walk is the system's directory walker. A link directly inside the starting folder is followed (to a
// regular file or a folder; anything else it names is left out), links further down are neither followed
// nor listed. Files come out in depth-first order, every file of a folder at its place among the folder's
// entries and a sub-folder's files where the sub-folder stands. One file or bundle reached by two paths,
// one of them through such a link, is listed once: by the path that does not go through the link.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <stop_token>
#include <string>
#include <vector>

#include "core/duplicates/FileAttrbItem.h"
#include "core/duplicates/ListedFiles.h"

namespace mm {

// An application bundle met by the listing.
struct ListedBundle {
    std::string path;
    bool throughLink = false;
};

class getFileList {
  public:
    // Lists `path`; false (outputs untouched) when the starting folder cannot be read. A stopped
    // listing still answers true and keeps what it had listed.
    bool listAtPath(const std::string& path, ListedFiles& files, std::vector<ListedBundle>& bundles,
                    uint64_t limittedSize);
    // The same as plain records and bundle paths.
    bool getListAtPath(const std::string& path, std::vector<fileAttrbItem>& fileArray,
                       std::vector<std::string>& directoryArray, uint64_t limittedSize);
    // Every entry below `path` that is not a folder, and every walked sub-folder after its own contents
    // (not those directly inside `path`), in walk order.
    bool getDirectoryAtPath(const std::string& path, std::vector<std::string>& resultArray);
    // The walk below the first level: links are neither followed nor listed. Note the argument order.
    bool getSubpathsOfDirectoryAtPath(std::vector<std::string>& resultArray, const std::string& folder);

    static bool IsHiddenFile(const std::string& path);
    static bool IsSystemDirectory(const std::string& path);
    static bool IsAppDirectory(const std::string& path);
    static bool HasAppDirectory(const std::string& path);

    void stopSearch();

    // The folders below the starting one that could not be read, with the reason (errno), as met.
    struct Unreadable {
        std::string path;
        int error;
    };
    std::vector<Unreadable> unreadableFolders() const;
    // A stop of the caller's that ends the walk too. A listing clears only its own stop when it starts,
    // so a stop the caller received just before that is not lost.
    void setOuterStop(std::stop_token stop) { m_outerStop = std::move(stop); }

    bool m_bSearchHiddenFile = true;
    bool m_bSearchSystemDirectory = true;

    std::string m_CurrentPath() const;
    void setM_CurrentPath(const std::string& path);

  private:
    friend class ListingWalk;
    std::stop_token freshStop();

    mutable std::mutex m_lock;
    std::stop_source m_stop;
    std::stop_token m_outerStop;
    std::string m_currentPath;
    std::vector<Unreadable> m_unreadable;
};

}  // namespace mm
