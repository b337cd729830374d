#pragma once
// Compares application bundles: equal total size, equal file count and a one-to-one match of their
// files' contents (names and relative paths play no part).
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/duplicates/Algorithm.h"
#include "core/duplicates/GetFileList.h"

namespace mm {

class AppAttrbItem {
  public:
    std::vector<fileAttrbItem> AllFileInDirectory;
    uint64_t DirectorySize = 0;
    std::string DirectoryPathName;
    std::string DirectoryName;
    bool throughLink = false;  // reached through a link directly inside the searched folder
};

using AppGroup = std::vector<std::shared_ptr<AppAttrbItem>>;

class FindDuplicateApp {
  public:
    explicit FindDuplicateApp(ReadObserver* observer = nullptr);

    // Appends the groups of identical bundles among `paths` to `out` (matches first, the pivot last).
    void FindAppInArray(const std::vector<ListedBundle>& bundles, std::vector<AppGroup>& out);
    void InitInputAppDirectory(const std::vector<ListedBundle>& bundles);
    // Every entry below `path` that is not a folder (nor a link to one), hidden ones too; links below are
    // not descended. False, and the bundle takes no part, when any folder of it cannot be read.
    bool getAllFilePathName(const std::string& path, AppAttrbItem& out);
    bool CompareDir(AppAttrbItem* one, AppAttrbItem* other);

    std::atomic<uint32_t> m_Progress{0};
    std::atomic<bool> m_StopSearch{false};
    std::string m_CurrentSearchFile() const;

  private:
    void setCurrentSearchFile(const std::string& path);
    bool ensureHeads(AppAttrbItem& item);

    std::vector<std::shared_ptr<AppAttrbItem>> m_AllAppItem;
    uint64_t m_AppCount = 0;
    algorithm m_algorithm;
    mutable std::mutex m_pathLock;
    std::string m_currentSearchFile;
};

}  // namespace mm
