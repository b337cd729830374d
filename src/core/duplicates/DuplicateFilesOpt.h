#pragma once
// The duplicate search as the screen sees it: one facade serves one search, run on a worker thread,
// polled for progress and the current path from the screen's thread, and turned into a result tree.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <mutex>
#include <string>
#include <vector>

#include "core/duplicates/DuplicateFind.h"
#include "core/duplicates/SimpleNodeData.h"

namespace mm {

struct _SEARCH_OPTION {
    bool searchHiddenFile = true;
    bool searchSystemDirectory = true;
};

// One group of the result as it is shown: what its row says, then its copies in the order shown.
struct DuplicateGroup {
    struct Copy {
        std::string path;
        uint64_t size = 0;
        std::optional<std::chrono::system_clock::time_point> modified;  // files only, not bundles
        bool throughLink = false;
    };
    std::string name;
    std::string extendName;  // "APP" for bundles, else the name's extension
    uint64_t fileSize = 0;   // of all the copies together
    std::vector<Copy> copies;
};

class DuplicateFilesOpt {
  public:
    void setSearchOption(const _SEARCH_OPTION& option);
    // Runs the whole search and returns when it is over. A second call logs and searches nothing.
    void beginSearchAtPath(const std::string& path, uint64_t limitSize);
    uint64_t getProgress() const;
    std::string getCurrentSearchFile();
    void stopSearch();
    // Root "Root" with the bundle groups first, then the file groups; false when nothing was found.
    bool getDuplicateFiles(std::shared_ptr<SimpleTreeNode>& root);
    // The same groups in the same order, one at a time, without a tree: a search of millions of files
    // then holds one group beside its compact result. The group may be taken apart; false when nothing
    // was found.
    bool forEachDuplicateGroup(const std::function<void(DuplicateGroup&)>& visit);
    // The folders the search could not read (once it is over).
    std::vector<getFileList::Unreadable> unreadableFolders() const;

    // Lets tests see every checksum the search computes.
    void setReadObserver(ReadObserver* observer) { m_observer = observer; }

  private:
    std::shared_ptr<duplicateFind> search() const;
    static std::shared_ptr<SimpleTreeNode> groupNode(DuplicateGroup& group);

    mutable std::mutex m_lock;
    std::shared_ptr<duplicateFind> m_findDuplicate;
    std::vector<AppGroup> m_findAppArray;
    std::string m_CurrentSearchPath;
    bool m_bSearchHiddenFile = true;
    bool m_bSearchSystemDirectory = true;
    // A stop that comes before the search object exists still stops it.
    std::atomic<bool> m_stopRequested{false};
    ReadObserver* m_observer = nullptr;
};

}  // namespace mm
