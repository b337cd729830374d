// The size of a file tree: the logical length of every non-folder entry at every depth, links not
// followed. Scanners call it for every item they list, so it leaves the walking to the shared walker,
// which reads folders in large batches, asks the status only of non-folders and takes more threads only
// for a tree large enough to be worth them.
#include <algorithm>
#include <vector>

#include "core/common/CommUti.h"
#include "platform/DirectoryReader.h"

namespace mm {

namespace {

// Each walking thread adds to a total of its own, so no two threads write the same cache line.
class TreeTotal final : public platform::WalkVisitor {
  public:
    explicit TreeTotal(unsigned threads) : totals_(threads) {}

    platform::Descend visit(const platform::WalkFolder& folder, const platform::WalkEntry& entry) override {
        if (entry.stat.isFolder()) return {true, nullptr};  // a folder's own length is not counted
        totals_[folder.worker].bytes += entry.stat.size;
        return {};
    }

    uint64_t sum() const {
        uint64_t all = 0;
        for (const auto& t : totals_) all += t.bytes;
        return all;
    }

  private:
    struct alignas(64) Total {
        uint64_t bytes = 0;
    };
    std::vector<Total> totals_;
};

}  // namespace

uint64_t CommUti::sizeOfFileRef(const std::string& path) {
    const auto& reader = platform::directoryReader();
    const auto self = reader.statPath(path, false);
    if (!self) return 0;
    if (!self->isFolder()) return self->size;  // a file, or a link with its own length
    platform::WalkPolicy policy;
    policy.followRootLink = false;
    policy.statFolders = false;
    policy.folderStatus = false;
    policy.entryMountsAndBirth = false;
    policy.enterKernelViews = true;  // measured like any folder, as du does
    policy.threads = platform::directoryReader().availableProcessors();
    TreeTotal total(policy.threads);
    // An unreadable folder counts 0 and a listing broken off counts what was read.
    reader.walk(path, policy, total);
    return total.sum();
}

}  // namespace mm
