#pragma once
// Walks one starting folder and lists the regular files above a size limit and the application bundles
// met on the way. Runs on the search thread; stopSearch() and m_CurrentPath() may come from any thread.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/duplicates/FileAttrbItem.h"

namespace mm {

class getFileList {
  public:
    // Lists `path`; false (outputs untouched) when the starting folder cannot be read. A stopped
    // listing still answers true and keeps what it had listed.
    bool getListAtPath(const std::string& path, std::vector<fileAttrbItem>& fileArray,
                       std::vector<std::string>& directoryArray, uint64_t limittedSize);
    // Every file below `path` and every walked sub-folder after its own contents, in walk order.
    bool getDirectoryAtPath(const std::string& path, std::vector<std::string>& resultArray);
    // The walk below the first level: links are neither followed nor listed. Note the argument order.
    bool getSubpathsOfDirectoryAtPath(std::vector<std::string>& resultArray, const std::string& folder);
    // True when some component of `path` is a bundle; records the outermost one once, when the
    // entry's own size exceeds the limit.
    bool getAppDirectory(const std::string& path, std::vector<std::string>& outArray, uint64_t limitSize);

    static bool IsHiddenFile(const std::string& path);
    static bool IsSystemDirectory(const std::string& path);
    static bool IsAppDirectory(const std::string& path);
    static bool HasAppDirectory(const std::string& path);

    void stopSearch() { m_bStopSearch.store(true); }
    // A flag of the caller's that stops the walk too. A listing clears only its own flag when it
    // starts, so a stop the caller received just before that is not lost.
    void setOuterStop(const std::atomic<bool>* stop) { m_outerStop = stop; }

    bool m_bSearchHiddenFile = true;
    bool m_bSearchSystemDirectory = true;

    std::string m_CurrentPath() const;
    void setM_CurrentPath(const std::string& path);

  private:
    // Receives each walked path in order; `isFolder` marks a sub-folder listed after its contents.
    using Sink = std::function<void(const std::string& path, bool isFolder)>;
    bool walkTopLevel(const std::string& path, const Sink& sink);
    bool walkBelow(const std::string& folder, const Sink& sink);
    void takePath(const std::string& path, bool isFolder, std::vector<fileAttrbItem>& fileArray,
                  std::vector<std::string>& directoryArray, uint64_t limittedSize);

    bool stopped() const { return m_bStopSearch.load() || (m_outerStop != nullptr && m_outerStop->load()); }

    std::atomic<bool> m_bStopSearch{false};
    const std::atomic<bool>* m_outerStop = nullptr;
    mutable std::mutex m_pathLock;
    std::string m_currentPath;
    std::unordered_set<std::string> m_recordedBundles;
};

}  // namespace mm
