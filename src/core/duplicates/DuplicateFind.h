#pragma once
// One duplicate search: listing, then the bundle phase, then the file phase, all on the calling thread.
// getProgress(), getCurrentSearchPath() and stopSearch() may be called from any thread meanwhile.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/duplicates/ChecksumReaders.h"
#include "core/duplicates/FindDuplicateApp.h"
#include "core/duplicates/GetFileList.h"

namespace mm {

class duplicateFind {
  public:
    void setSearchOption(bool searchHiddenFile, bool searchSystemDirectory);
    // Searches `path` when it is an existing folder; does nothing otherwise.
    void searchDuplicateFileAtPath(const std::string& path, uint64_t limittedSize);
    bool _searchDuplicateFile();
    void getDuplicateApp(const std::vector<ListedBundle>& bundles);

    uint64_t getProgress() const;
    void stopSearch();
    // What is being examined now; nullopt before anything is.
    std::optional<std::string> getCurrentSearchPath() const;

    void getAllDuplicateFile(std::vector<fileAttrbItem>& out) const;
    // The folders the last search could not read (after it ended).
    const std::vector<getFileList::Unreadable>& unreadableFolders() const { return m_unreadableFolders; }
    // The same files, kept compactly: the groups one after another, each as its matches then its pivot.
    const ListedFiles& duplicateFiles() const { return m_duplicateFiles; }
    void getAllAppDuplicateDir(std::vector<AppGroup>& out) const;

    // Lets tests see every checksum the search computes.
    void setReadObserver(ReadObserver* observer) { m_observer = observer; }
    // Threads computing checksums beside the search thread (0: the search thread does them all). Unless
    // set, as many as the processors and the amount of reading warrant.
    void setChecksumThreads(unsigned threads) { m_checksumThreads = threads; }

  private:
    void setCurrentSearchPath(const std::string& path);

    std::string m_path;
    uint64_t m_device = 0;  // of the searched folder
    ListedFiles m_allFileArray;
    std::vector<AppGroup> m_allAppArray;
    ListedFiles m_duplicateFiles;
    std::atomic<uint64_t> m_allFileCount{0};
    std::atomic<uint64_t> m_iProgress{0};
    std::atomic<uint64_t> m_iAppProgress{0};
    uint64_t m_limittedSize = 0;
    std::vector<ListedBundle> DirectoryArray;
    std::vector<getFileList::Unreadable> m_unreadableFolders;
    std::atomic<bool> m_Stop{false};
    std::stop_source m_stopSource;
    bool m_bSearchHiddenFile = true;
    bool m_bSearchSystemDirectory = true;
    ReadObserver* m_observer = nullptr;
    std::optional<unsigned> m_checksumThreads;

    // The lister and the bundle comparer exist only during their phase; other threads reach them
    // under this lock, so their creation and release never race with a progress poll or a stop.
    mutable std::mutex m_phaseLock;
    std::unique_ptr<getFileList> m_fileList;
    std::unique_ptr<FindDuplicateApp> m_findDuplicateApp;
    std::optional<std::string> m_CurrentSearchPath;
};

}  // namespace mm
