#pragma once
// The walk behind the duplicate listing. The directory walker reads a folder's entries before it goes into
// its sub-folders; this remembers where each file and sub-folder stood among the folder's entries, so that
// the files can be put in depth-first order afterwards, and follows the links of the first level by
// walking each of them as a root of its own.
//
// The walk runs on several threads (the status of entries is read on all of them; the visits take turns
// on one lock), so the files of different folders arrive mixed; each keeps its folder and its place among
// the folder's entries. A folder's entries arrive in the order of its listing, except in a folder wide
// enough for the walker to share its entries out in parts: only such a folder's are put back in order.
#include <cstdint>
#include <mutex>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "core/duplicates/GetFileList.h"
#include "platform/DirectoryReader.h"

namespace mm {

class ListingWalk : public platform::WalkVisitor {
  public:
    enum class Mode {
        Listing,  // regular files above the limit, and bundles
        Raw       // every entry that is not a folder, and the folders below the first level
    };
    ListingWalk(getFileList& owner, Mode mode, uint64_t limit);

    // Walks `root` as the starting folder (`top`: links directly inside followed, first-level rules) or
    // as a plain folder. False when it cannot be read.
    bool run(const std::string& root, bool top, std::stop_token stop);

    // The results, in walk order; only valid after run().
    void takeListing(ListedFiles& files, std::vector<ListedBundle>& bundles);
    std::vector<std::string> takeRaw();

    platform::Descend visit(const platform::WalkFolder& folder, const platform::WalkEntry& entry) override;
    void folderListed(const platform::WalkFolder& folder) override;
    void unreadable(const std::string& path, int error, void* cookie) override;
    void notEntered(const std::string& path, platform::NotEntered why, void* cookie) override;

  private:
    struct Item {
        uint32_t place;  // among the entries of its folder
        uint32_t ref;    // a node, or a bundle
        bool isBundle;
    };
    struct Node {
        uint32_t folder = UINT32_MAX;  // in files_, once the folder has a file
        uint32_t firstFile = 0;        // in arranged_, once arranged
        uint32_t fileCount = 0;
        uint32_t nextPlace = 0;   // past the place of the entry kept last
        bool outOfOrder = false;  // an entry was kept after one that stands behind it
        uint64_t device = 0;
        unsigned depth = 0;  // 0: the starting folder
        bool throughLink = false;
        bool dropped = false;  // could not be read: contributes nothing
        std::vector<Item> items;
        std::string rawPath;  // the raw list's folders only
    };
    struct Bundle {
        ListedBundle listed;
        uint64_t device = 0;
        uint64_t inode = 0;
        bool countsItself = false;  // its own size counts (it is not directly in the starting folder)
        bool qualified = false;     // something in it is larger than the limit
    };
    struct PendingLink {
        std::string path;
        void* cookie;
    };
    // Files whose device is not their folder's (first-level links to files).
    struct LinkedFile {
        uint32_t record;
        uint64_t device;
    };
    struct Placed {
        uint32_t node;
        uint32_t place;
    };

    static void* nodeCookie(uint32_t node) { return reinterpret_cast<void*>(uintptr_t(node) << 2 | 1); }
    static void* bundleCookie(uint32_t bundle) { return reinterpret_cast<void*>(uintptr_t(bundle) << 2 | 2); }

    platform::Descend visitInBundle(Bundle& bundle, const platform::WalkFolder& folder,
                                    const platform::WalkEntry& entry);
    void visitFirstLevelLink(Node& node, const platform::WalkFolder& folder, const platform::WalkEntry& entry);
    platform::Descend addFolder(uint32_t parent, uint32_t place, const std::string& path, std::string_view name,
                                const platform::EntryStat& stat, bool throughLink);
    // An entry of the folder `node` at `place` is kept.
    static void notePlace(Node& node, uint32_t place);
    // Groups the records by folder, each folder's in the order of its entries (arranged_), and puts its
    // sub-folders in that order too.
    void arrange();
    void addFile(uint32_t node, const platform::WalkFolder& folder, uint32_t place, std::string_view name,
                 const platform::EntryStat& own, const platform::EntryStat& content, bool throughLink);
    bool hiddenName(std::string_view name) const;
    // The depth-first order of the records and bundles kept, one of each identity.
    void flatten(std::vector<uint32_t>& files, std::vector<uint32_t>& bundles, std::vector<std::string>* raw);
    void keepOnePerIdentity(std::vector<uint32_t>& files, std::vector<uint32_t>& bundles);

    getFileList& owner_;
    Mode mode_;
    uint64_t limit_;
    bool top_ = false;
    std::mutex lock_;  // the walk's threads visit in turns
    ListedFiles files_;
    std::vector<Placed> placed_;  // per record
    std::vector<uint32_t> arranged_;
    std::vector<Node> nodes_;
    std::vector<Bundle> bundles_;
    std::vector<PendingLink> pending_;
    std::vector<LinkedFile> linkedFiles_;
    bool anyLink_ = false;
};

}  // namespace mm
