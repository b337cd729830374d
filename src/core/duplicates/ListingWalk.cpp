/*
 * Walks a directory tree with several threads and returns its large files and bundles, or the raw
 * list of its entries, in depth-first order. run() starts the walker, whose callbacks take turns
 * on lock_ and record what they meet in nodes_, bundles_ and files_. Each callback finds its node
 * or bundle through the cookie handed out when that folder was accepted. Links directly inside the
 * starting folder wait in pending_ until the main walk is over, and arrange() then groups the
 * records by folder. takeListing() or takeRaw() comes last and flattens the tree. An object serves
 * one run, because node 0 has to be the starting folder.
 */
#include "core/duplicates/ListingWalk.h"

#include <sys/stat.h>

#include <algorithm>
#include <unordered_map>

#include "core/common/Log.h"

namespace mm {

namespace {

using platform::EntryKind;

// Seconds and the nanosecond remainder become one integer: 2 s and 5 ns give 2000000005.
int64_t nanosOf(const platform::EntryStat& stat) {
    return stat.modified * 1'000'000'000 + stat.modifiedNanos;
}

// Inode numbers are unique only within one device, so both together tell whether two paths lead to
// the same file or folder.
struct Identity {
    uint64_t device;
    uint64_t inode;
    bool operator==(const Identity&) const = default;
};
// The sum may wrap around, which is harmless for a hash: unequal identities that collide are told
// apart by operator==.
struct IdentityHash {
    size_t operator()(const Identity& id) const { return std::hash<uint64_t>()(id.inode * 31 + id.device); }
};

}  // namespace

// The owner is kept by reference and is used by the callbacks, so it has to outlive the walk.
ListingWalk::ListingWalk(getFileList& owner, Mode mode, uint64_t limit)
    : owner_(owner), mode_(mode), limit_(limit) {}

// The empty test comes first because front() must not be called on an empty name.
bool ListingWalk::hiddenName(std::string_view name) const {
    return !name.empty() && name.front() == '.';
}

bool ListingWalk::run(const std::string& root, bool top, std::stop_token stop) {
    top_ = top;
    platform::WalkPolicy policy;  // links below the root not followed; the root itself is
    policy.threads = 0;           // one per processor
    Node start;
    // Depth 0 is what switches on the first-level rules in visit(). A plain folder starts at 1, so
    // its links are not followed and its system folders are not filtered.
    start.depth = top ? 0 : 1;
    nodes_.push_back(start);
    const platform::WalkResult result =
        platform::directoryReader().walk(root, policy, *this, stop, nodeCookie(0));
    // After a failure there is no node 0 left, so the take methods may be called only when run()
    // returned true.
    if (!result.rootEntered) {
        logLine(format("get contents Of Directory At Path failed%s", root.c_str()));
        nodes_.clear();
        return false;
    }
    // The folders reached through links of the first level, each walked as a root of its own; the
    // order of the files does not depend on when they were walked.
    for (size_t at = 0; at < pending_.size() && !stop.stop_requested(); ++at) {
        // The cookie names the node or bundle that visitFirstLevelLink() already put in the tree.
        // Nothing walked here has depth 0, so no further links are queued and pending_ does not
        // grow.
        platform::directoryReader().walk(pending_[at].path, policy, *this, stop, pending_[at].cookie);
    }
    // The grouping needs the final number of files per folder, so it waits for all walks. After a
    // stop request the part collected so far is arranged and the result is still true.
    arrange();
    return true;
}

// Gaps left by skipped entries are fine: places 0, 1, 4 move nextPlace to 1, 2, 5. If 3 arrives
// next, it is below 5 and the folder is marked for sorting in arrange().
void ListingWalk::notePlace(Node& node, uint32_t place) {
    if (place < node.nextPlace) node.outOfOrder = true;
    node.nextPlace = place + 1;
}

// Adds a sub-folder to its parent as a bundle or a node and tells the walker to enter it, with a
// cookie that leads later callbacks back to it.
platform::Descend ListingWalk::addFolder(uint32_t parent, uint32_t place, const std::string& path,
                                         std::string_view name, const platform::EntryStat& stat,
                                         bool throughLink) {
    const unsigned depth = nodes_[parent].depth + 1;
    notePlace(nodes_[parent], place);
    if (mode_ == Mode::Listing && getFileList::IsAppDirectory(std::string(name))) {
        Bundle bundle;
        bundle.listed = {path, throughLink};
        bundle.device = stat.device;
        bundle.inode = stat.inode;
        // A bundle directly in the starting folder has depth 1 and does not count its own length;
        // folderListed() reads this flag.
        bundle.countsItself = depth >= 2;
        bundles_.push_back(std::move(bundle));
        const auto ref = static_cast<uint32_t>(bundles_.size() - 1);
        nodes_[parent].items.push_back({place, ref, true});
        return {true, bundleCookie(ref)};
    }
    Node child;
    child.depth = depth;
    child.throughLink = throughLink;
    // Only takeRaw() prints folder paths, so a listing does not spend memory on them.
    if (mode_ == Mode::Raw) child.rawPath = path;
    // Growing the vector may move every node. The parent is therefore addressed by index, and a
    // Node reference taken before this call must not be used after it.
    nodes_.push_back(std::move(child));
    const auto ref = static_cast<uint32_t>(nodes_.size() - 1);
    nodes_[parent].items.push_back({place, ref, false});
    return {true, nodeCookie(ref)};
}

// Size and time come from the entry itself, the inode from its content. The two differ only for a
// first-level link, where the content is the link's target.
void ListingWalk::addFile(uint32_t nodeIndex, const platform::WalkFolder& folder, uint32_t place,
                          std::string_view name, const platform::EntryStat& own, const platform::EntryStat& content,
                          bool throughLink) {
    Node& node = nodes_[nodeIndex];
    notePlace(node, place);
    // The folder is registered with its first kept file, so folders without any take no room in
    // files_.
    if (node.folder == UINT32_MAX) {
        node.folder = files_.addFolder(folder.path);
        node.device = folder.stat.device;
    }
    const uint32_t record = files_.add(node.folder, name, own.size, nanosOf(own), content.inode, throughLink);
    // placed_ is indexed by record number, so each record added needs exactly one entry here.
    placed_.push_back({nodeIndex, place});
    // A node holds one device for all its files. Only a link whose target lies on another device
    // needs its own note, which keepOnePerIdentity() applies over the node's value.
    if (content.device != node.device) linkedFiles_.push_back({record, content.device});
}

// Decides by the target's kind: a folder is queued for a walk of its own, anything else may become
// a file record.
void ListingWalk::visitFirstLevelLink(Node& node, const platform::WalkFolder& folder,
                                      const platform::WalkEntry& entry) {
    const std::string name(entry.name);
    const auto target = platform::directoryReader().statAt(folder.fd, name.c_str(), true);
    if (!target) {
        logLine(format("directory not exsts:%s", entry.path(folder).c_str()));
        return;
    }
    // The index is taken now because addFolder() may move the nodes and leave the reference
    // dangling.
    const auto nodeIndex = static_cast<uint32_t>(&node - nodes_.data());
    if (target->kind == EntryKind::Folder) {
        // In listing mode visit() has already turned hidden names away; this test matters for the
        // raw list, where hidden links to files stay but those to folders do not.
        if (!owner_.m_bSearchHiddenFile && hiddenName(entry.name)) return;
        if (!owner_.m_bSearchSystemDirectory && folder.path == "/" &&
            getFileList::IsSystemDirectory(entry.path(folder))) {
            return;
        }
        // Tells takeListing() that something may have been reached twice and the identity filter
        // is needed.
        anyLink_ = true;
        const std::string path = entry.path(folder);
        const platform::Descend into = addFolder(nodeIndex, entry.place, path, entry.name, *target, true);
        // The folder already has its place among the parent's items, so its contents come out
        // where the link stood, however late they are walked.
        pending_.push_back({path, into.cookie});
        return;
    }
    // Only a regular file has content to compare: a link to a device or a pipe is not listed.
    if (mode_ == Mode::Listing && target->kind != EntryKind::File) return;
    if (mode_ == Mode::Listing && entry.stat.size <= limit_) return;
    anyLink_ = true;
    addFile(nodeIndex, folder, entry.place, entry.name, entry.stat, *target, true);
}

// Looks only for one entry above the limit; nothing inside a bundle is recorded by itself.
platform::Descend ListingWalk::visitInBundle(Bundle& bundle, const platform::WalkFolder&,
                                             const platform::WalkEntry& entry) {
    // One large entry settles the matter, so the remaining entries are passed over and no more
    // sub-folders are entered.
    if (bundle.qualified) return {};
    if (!owner_.m_bSearchHiddenFile && hiddenName(entry.name)) return {};
    // Sub-folders at any depth carry the bundle's own cookie, so whatever is found in them counts
    // for the same bundle.
    if (entry.stat.kind == EntryKind::Folder)
        return {true, bundleCookie(static_cast<uint32_t>(&bundle - bundles_.data()))};
    // The comparison is strict: with a limit of 1000, an entry of 1000 does not qualify the bundle
    // and one of 1001 does.
    if (entry.stat.size > limit_) bundle.qualified = true;
    return {};
}

platform::Descend ListingWalk::visit(const platform::WalkFolder& folder, const platform::WalkEntry& entry) {
    // The vectors can grow during any visit, so references into them hold only while this lock is
    // held.
    std::lock_guard guard(lock_);
    const auto cookie = reinterpret_cast<uintptr_t>(folder.cookie);
    // The low two bits tell the kind, the rest is the index. Bundle 5 has the cookie 5 * 4 + 2 =
    // 22, and node 3 has 3 * 4 + 1 = 13.
    if ((cookie & 3) == 2) return visitInBundle(bundles_[cookie >> 2], folder, entry);
    const auto nodeIndex = static_cast<uint32_t>(cookie >> 2);
    Node& node = nodes_[nodeIndex];
    const bool firstLevel = node.depth == 0;
    const bool hidden = hiddenName(entry.name);
    // A listing leaves out hidden names at every depth; the raw list leaves out only hidden
    // folders of the first level, further down.
    if (mode_ == Mode::Listing && !owner_.m_bSearchHiddenFile && hidden) return {};
    switch (entry.stat.kind) {
        case EntryKind::Link:
            if (firstLevel) visitFirstLevelLink(node, folder, entry);
            return {};
        case EntryKind::Folder:
            if (firstLevel) {
                if (!owner_.m_bSearchHiddenFile && hidden) return {};
                if (!owner_.m_bSearchSystemDirectory && folder.path == "/" &&
                    getFileList::IsSystemDirectory(entry.path(folder))) {
                    return {};
                }
            }
            // The flag is inherited, so everything below a first-level link is marked as reached
            // through it.
            return addFolder(nodeIndex, entry.place, entry.path(folder), entry.name, entry.stat, node.throughLink);
        case EntryKind::File:
            if (mode_ == Mode::Raw || entry.stat.size > limit_) {
                if (mode_ == Mode::Listing && debugLogging()) {
                    logDebug(format("file:%s filesize:%llu", entry.path(folder).c_str(),
                                    static_cast<unsigned long long>(entry.stat.size)));
                }
                addFile(nodeIndex, folder, entry.place, entry.name, entry.stat, entry.stat, node.throughLink);
            }
            return {};
        default:
            // Devices, pipes and sockets have no content to compare; the raw list names them.
            if (mode_ == Mode::Raw) addFile(nodeIndex, folder, entry.place, entry.name, entry.stat, entry.stat, false);
            return {};
    }
}

// Publishes the folder as the current path, except the starting folder itself, and lets a bundle's
// folders count with their own length.
void ListingWalk::folderListed(const platform::WalkFolder& folder) {
    std::lock_guard guard(lock_);
    const auto cookie = reinterpret_cast<uintptr_t>(folder.cookie);
    const bool isBundle = (cookie & 3) == 2;
    if (isBundle || nodes_[cookie >> 2].depth > 0) owner_.setM_CurrentPath(folder.path);
    if (!isBundle) return;
    Bundle& bundle = bundles_[cookie >> 2];
    // A folder's own length counts as an entry's, except the bundle's when it is directly in the
    // starting folder.
    if (bundle.qualified || (!bundle.countsItself && folder.path == bundle.listed.path)) return;
    struct stat own;
    // If fstat fails, this folder simply adds nothing to the decision.
    if (::fstat(folder.fd, &own) == 0 && static_cast<uint64_t>(own.st_size) > limit_) bundle.qualified = true;
}

void ListingWalk::unreadable(const std::string& path, int error, void* cookie) {
    std::lock_guard guard(lock_);
    logDebug(format("get contents Of Directory At Path failed%s", path.c_str()));  // the caller reports it
    {
        // lock_ is already held here, so code that holds the owner's lock must not wait for lock_,
        // or the two could deadlock.
        std::lock_guard guard(owner_.m_lock);
        owner_.m_unreadable.push_back({path, error});
    }
    const auto value = reinterpret_cast<uintptr_t>(cookie);
    // flatten() does not enter a dropped node, so its whole subtree disappears from the results. A
    // bundle is not dropped; it keeps what was found in it.
    if ((value & 3) == 1) nodes_[value >> 2].dropped = true;
}

void ListingWalk::notEntered(const std::string&, platform::NotEntered, void* cookie) {
    std::lock_guard guard(lock_);
    const auto value = reinterpret_cast<uintptr_t>(cookie);
    if ((value & 3) == 1) nodes_[value >> 2].dropped = true;
}

// For counts of 2, 0 and 1 the nodes start at 0, 2 and 2. Records 0, 1, 2 belonging to nodes 0, 2,
// 0 then give arranged_ = {0, 2, 1}.
void ListingWalk::arrange() {
    // A counting sort by folder keeps each folder's records in the order they arrived.
    for (const Placed& placed : placed_) ++nodes_[placed.node].fileCount;
    uint32_t next = 0;
    for (Node& node : nodes_) {
        node.firstFile = next;
        next += node.fileCount;
        // The count is reset to serve as the fill position below, and is back at its full value
        // when every record is placed.
        node.fileCount = 0;
    }
    arranged_.resize(placed_.size());
    for (uint32_t record = 0; record < placed_.size(); ++record) {
        Node& node = nodes_[placed_[record].node];
        arranged_[node.firstFile + node.fileCount++] = record;
    }
    auto byPlace = [](const auto& a, const auto& b) { return a.place < b.place; };
    for (Node& node : nodes_) {
        if (!node.outOfOrder) continue;
        const auto first = arranged_.begin() + node.firstFile;
        std::stable_sort(first, first + node.fileCount,
                         [&](uint32_t a, uint32_t b) { return placed_[a].place < placed_[b].place; });
        // Sub-folders need the same order as the files, because flatten() merges the two lists by
        // place.
        std::stable_sort(node.items.begin(), node.items.end(), byPlace);
    }
}

// Merges each folder's files with its sub-folders and bundles. With files at places 0 and 3 and a
// sub-folder at 2, the order is file 0, the sub-folder's contents, file 3. The stack is explicit,
// so deep trees do not use up the call stack.
void ListingWalk::flatten(std::vector<uint32_t>& files, std::vector<uint32_t>& bundles,
                          std::vector<std::string>* raw) {
    struct Frame {
        uint32_t node;
        size_t item = 0;
        uint32_t done = 0;  // files of the node emitted
    };
    // The files of the node from `frame.done` on that stand before `place`.
    auto emitFiles = [&](Frame& frame, const Node& node, uint32_t place) {
        for (; frame.done < node.fileCount; ++frame.done) {
            const uint32_t record = arranged_[node.firstFile + frame.done];
            if (placed_[record].place >= place) break;
            files.push_back(record);
            if (raw) raw->push_back(files_.path(record));
        }
    };
    std::vector<Frame> stack{{0}};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        const Node& node = nodes_[frame.node];
        if (frame.item == node.items.size()) {
            // No items are left, so the highest place lets out all remaining files.
            emitFiles(frame, node, UINT32_MAX);
            // A sub-folder below the first level stands after its contents.
            if (raw && node.depth >= 2) raw->push_back(node.rawPath);
            stack.pop_back();
            continue;
        }
        // The position moves on before the descent, so the folder resumes behind this item.
        const Item item = node.items[frame.item++];
        emitFiles(frame, node, item.place);
        if (item.isBundle) {
            if (bundles_[item.ref].qualified) bundles.push_back(item.ref);
        } else if (!nodes_[item.ref].dropped) {
            // Pushing may move the stack's frames, so the frame reference must not be used after
            // this.
            stack.push_back({item.ref});
        }
    }
}

void ListingWalk::keepOnePerIdentity(std::vector<uint32_t>& files, std::vector<uint32_t>& bundles) {
    // Only what a link of the first level led to can have been reached twice. Of one file or bundle every
    // path not through such a link stays (two entries of one file, hard links, are two copies); a path
    // through a link stays only when no other path reached it, and only the first one.
    std::vector<uint64_t> deviceOf(files_.size(), 0);
    for (uint32_t record = 0; record < placed_.size(); ++record) deviceOf[record] = nodes_[placed_[record].node].device;
    // This has to follow the loop above, since it replaces the folder's device with that of the
    // link's target.
    for (const LinkedFile& linked : linkedFiles_) deviceOf[linked.record] = linked.device;
    // Makes three passes over the order. If one file appears as link, direct, link, only the
    // direct path stays; if it appears twice through links, the first stays.
    auto filter = [](std::vector<uint32_t>& order, auto identityOf, auto throughLink) {
        struct Seen {
            bool direct = false;
            bool linkKept = false;
        };
        std::unordered_map<Identity, Seen, IdentityHash> seen;
        // Only identities reached through a link enter the map, so it stays small when few links
        // were met.
        for (uint32_t index : order) {
            if (throughLink(index)) seen.emplace(identityOf(index), Seen{});
        }
        if (seen.empty()) return;
        // Direct paths are marked before anything is dropped, because one may stand behind the
        // link path it displaces.
        for (uint32_t index : order) {
            if (throughLink(index)) continue;
            if (auto found = seen.find(identityOf(index)); found != seen.end()) found->second.direct = true;
        }
        std::vector<uint32_t> kept;
        kept.reserve(order.size());
        for (uint32_t index : order) {
            if (throughLink(index)) {
                Seen& s = seen[identityOf(index)];
                if (s.direct || s.linkKept) continue;
                s.linkKept = true;
            }
            kept.push_back(index);
        }
        order = std::move(kept);
    };
    filter(
        files,
        [&](uint32_t i) {
            return Identity{deviceOf[i], files_[i].inode};
        },
        [&](uint32_t i) { return files_[i].throughLink; });
    filter(
        bundles,
        [&](uint32_t i) {
            return Identity{bundles_[i].device, bundles_[i].inode};
        },
        [&](uint32_t i) { return bundles_[i].listed.throughLink; });
}

void ListingWalk::takeListing(ListedFiles& files, std::vector<ListedBundle>& bundles) {
    std::vector<uint32_t> fileOrder;
    std::vector<uint32_t> bundleOrder;
    fileOrder.reserve(files_.size());
    flatten(fileOrder, bundleOrder, nullptr);
    // Has to run while placed_ still exists, since the devices are looked up through it.
    if (anyLink_) keepOnePerIdentity(fileOrder, bundleOrder);
    // The places are done with: let them go before the records are reordered.
    placed_ = {};
    arranged_ = {};
    files_.select(std::move(fileOrder));
    files = std::move(files_);
    // Bundles are appended to the caller's list, whereas the files replace what the caller had.
    for (uint32_t index : bundleOrder) bundles.push_back(std::move(bundles_[index].listed));
}

// Raw mode creates no bundles and applies no identity filter, so a file reached by two paths is
// listed twice. The two index lists are needed only for the call.
std::vector<std::string> ListingWalk::takeRaw() {
    std::vector<uint32_t> fileOrder;
    std::vector<uint32_t> bundleOrder;
    std::vector<std::string> raw;
    flatten(fileOrder, bundleOrder, &raw);
    return raw;
}

}  // namespace mm
