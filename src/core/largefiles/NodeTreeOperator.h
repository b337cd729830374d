#pragma once
// The walk below a chosen folder, made of the shared directory walker: every entry it lists becomes a
// node. Walking threads never touch the live tree: each builds the nodes of a folder privately (in an
// arena of its own) and publishes them in changes, which the thread that reads the tree applies
// (EumeRoot::applyPublished). A folder's last change says it is done, after the changes of every folder
// below it.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <vector>

#include "core/largefiles/FileNode.h"
#include "core/largefiles/NodeArena.h"
#include "platform/DirectoryReader.h"

namespace mm {

// One published change to a folder: new children (a chain) and the bytes of the new files.
struct Publication {
    FileNode* folder;
    FileNode* head = nullptr;
    FileNode* tail = nullptr;
    uint64_t bytes = 0;
    uint32_t files = 0;
    int64_t listed = -1;  // the top's number of entries, when this change knows it; else -1
    bool done = false;    // everything below the folder has been read (or it could not be read)
};

class NodeTreeOperator final : public platform::WalkVisitor {
  public:
    // Walks `top` (a folder node whose name is the folder's path) with `workers` threads (0: one per
    // processor).
    explicit NodeTreeOperator(FileNode* top, unsigned workers = 0);
    ~NodeTreeOperator() override;
    NodeTreeOperator(const NodeTreeOperator&) = delete;
    NodeTreeOperator& operator=(const NodeTreeOperator&) = delete;

    // Called, on a walking thread, when a change waits and none did before (so once until the next
    // takePublished). Set before the walk.
    void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }
    // Walks to the end, or until `stop`, on the calling thread and the walker's own.
    void walk(std::stop_token stop);
    std::vector<Publication> takePublished();

    // A folder the walk could not read (to its end), with the reason (errno).
    struct Unreadable {
        std::string path;
        int error;
    };
    // Every such folder so far, in the order they were met.
    std::vector<Unreadable> unreadableFolders() const;

    // A folder's children in the tree's order (detached ones left out).
    static std::vector<FileNode*> orderedChildren(FileNode& folder);
    static void rootArrSortWithRootArr(std::vector<FileNode*>& list);

    // New entries of one folder published together; a wide folder shows as it is read.
    static constexpr uint32_t kChunkEntries = 2048;

  private:
    // A folder whose entries are being read: its new children not published yet.
    struct Building {
        FileNode* node;
        FileNode* head = nullptr;
        FileNode* tail = nullptr;
        uint64_t bytes = 0;
        uint32_t files = 0;
        uint32_t count = 0;  // children not published yet
        uint32_t read = 0;   // children made so far (their read order)
    };
    struct Worker {
        NodeArena arena;
        std::deque<Building> building;
    };

    platform::Descend visit(const platform::WalkFolder& folder, const platform::WalkEntry& entry) override;
    void folderListed(const platform::WalkFolder& folder) override;
    void folderDone(const platform::WalkFolder& folder) override;
    void readBrokenOff(const platform::WalkFolder& folder, int error) override;
    void unreadable(const std::string& path, int error, void* cookie) override;
    void notEntered(const std::string& path, platform::NotEntered why, void* cookie) override;

    Building& startBuilding(unsigned worker, FileNode* node);
    void flush(Building& b, int64_t listed, bool done);
    void publish(const Publication& change);

    FileNode* top_;
    unsigned workers_;
    std::vector<std::unique_ptr<Worker>> perWorker_;
    std::stop_token stop_;
    std::function<void()> changed_;

    mutable std::mutex lock_;
    std::vector<Publication> published_;
    std::vector<Unreadable> unreadable_;
    bool told_ = false;  // the change handler was called for what waits
};

}  // namespace mm
