#pragma once
// The walk below a chosen folder. About one worker per processor shares a last-in-first-out stack of
// folders (so the walk stays depth-first and the stack small); a wide folder is split into chunks
// that several workers size at once. Workers never touch the live tree: each builds the nodes of one
// chunk privately and publishes them as one change, which the thread that reads the tree applies
// (EumeRoot::applyPublished). A change is published before the folders it holds are handed on, so
// changes below a folder always come after the change that brought the folder in.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/largefiles/FileNode.h"
#include "core/largefiles/FolderReader.h"
#include "core/largefiles/NodeArena.h"

namespace mm::largefiles {

// One published change to a folder: new children (a chain), bytes of the new files, and how the
// folder's outstanding work changes (reading it, finishing one of its chunks, new subfolders).
struct Publication {
    FileNode* folder;
    FileNode* head = nullptr;
    FileNode* tail = nullptr;
    uint64_t bytes = 0;
    int64_t listed = -1;  // number of entries when this change reads the folder, else -1
    int32_t pendingDelta = 0;
    uint32_t files = 0;
};

class NodeTreeOperator {
  public:
    // Walks `top` (a folder node whose name is the folder's path) with `workers` threads (0: one per
    // processor).
    explicit NodeTreeOperator(FileNode* top, unsigned workers = 0);
    ~NodeTreeOperator();
    NodeTreeOperator(const NodeTreeOperator&) = delete;
    NodeTreeOperator& operator=(const NodeTreeOperator&) = delete;

    void start();
    void stopScan();
    // Whether every worker has ended (all changes are published then).
    bool isWalked() const { return walked_.load(std::memory_order_acquire); }
    bool waitUntilWalked(std::chrono::milliseconds timeout);
    std::vector<Publication> takePublished();

    // A folder's children in the tree's order (detached ones left out).
    static std::vector<FileNode*> orderedChildren(FileNode& folder);
    static void rootArrSortWithRootArr(std::vector<FileNode*>& list);

    // Entries per chunk a worker sizes before handing on the rest of a wide folder.
    static constexpr size_t kChunkEntries = 2048;

  private:
    struct WorkItem {
        FileNode* folder;
        // Folder item: the open parent (nullptr: reopen from the top). Chunk item: the folder itself.
        std::shared_ptr<DirFd> fd;
        std::unique_ptr<Listing> chunk;
    };
    struct Worker {
        NodeArena arena;
        Listing listing;
        std::vector<FileNode*> subfolders;
    };

    void run(Worker& worker);
    bool next(WorkItem& item, bool finishedOne);
    void walkFolder(Worker& worker, WorkItem& item);
    void sizeChunk(Worker& worker, FileNode* folder, const std::shared_ptr<DirFd>& dir,
                   const Listing& listing, size_t begin, size_t end, int32_t readDelta, int64_t listed);
    void publish(Publication change, const std::shared_ptr<DirFd>& dir, std::vector<FileNode*>& subfolders,
                 std::vector<WorkItem>&& chunks = {});
    int openFolder(WorkItem& item);
    int openFromTop(const FileNode* folder);
    std::shared_ptr<DirFd> share(int fd);
    bool stopRequested() const { return isStopScan_.load(std::memory_order_relaxed); }

    FileNode* top_;
    std::vector<std::unique_ptr<Worker>> workers_;
    std::vector<std::thread> threads_;
    std::atomic<bool> isStopScan_{false};
    std::atomic<bool> walked_{false};
    std::atomic<int> openFolders_{0};
    int folderBudget_;

    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::vector<WorkItem> stack_;
    std::vector<Publication> published_;
    std::shared_ptr<DirFd> topFd_;
    // Written with the top's first change, before any other folder is handed out.
    long topFileSystem_ = 0;
    unsigned busy_ = 0;
    unsigned running_ = 0;
};

}  // namespace mm::largefiles
