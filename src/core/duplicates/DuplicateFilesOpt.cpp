/*
 * Keeps at most one search object for the facade's life and turns its result into display groups.
 * The object is created under the lock and never replaced; the other methods copy its shared
 * pointer under that lock and call it after letting go, so a poll or a stop never waits for the
 * running search. Results pass through one walk, bundle groups first and then runs of equal
 * checksum, and the tree is built on top of that walk. Options and observer are handed over when
 * the search begins, so they have to be set before.
 */
#include "core/duplicates/DuplicateFilesOpt.h"

#include "core/common/Log.h"

namespace mm {

void DuplicateFilesOpt::setSearchOption(const _SEARCH_OPTION& option) {
    m_bSearchHiddenFile = option.searchHiddenFile;
    m_bSearchSystemDirectory = option.searchSystemDirectory;
}

std::shared_ptr<duplicateFind> DuplicateFilesOpt::search() const {
    std::lock_guard guard(m_lock);
    return m_findDuplicate;
}

void DuplicateFilesOpt::beginSearchAtPath(const std::string& path, uint64_t limitSize) {
    std::shared_ptr<duplicateFind> find;
    {
        // The lock covers only the check and the creation. Held through the search, it would block
        // every poll and every stop until the search was over.
        std::lock_guard guard(m_lock);
        if (m_findDuplicate) {
            logLine(format("error need reinit %s %llu", path.c_str(),
                           static_cast<unsigned long long>(limitSize)));
            return;
        }
        logLine(format(" -INFO:search Path:%s  limitedsize:%llu", path.c_str(),
                       static_cast<unsigned long long>(limitSize)));
        m_CurrentSearchPath = path;
        m_findDuplicate = std::make_shared<duplicateFind>();
        find = m_findDuplicate;
    }
    find->setSearchOption(m_bSearchHiddenFile, m_bSearchSystemDirectory);
    find->setReadObserver(m_observer);
    // The object is published before this flag is read, while a stop sets the flag before it looks
    // for the object. Whichever comes first, one side sees the other; if both do, the search is
    // merely stopped twice.
    if (m_stopRequested.load()) find->stopSearch();
    find->searchDuplicateFileAtPath(path, limitSize);
}

uint64_t DuplicateFilesOpt::getProgress() const {
    const auto find = search();
    return find ? find->getProgress() : 0;
}

std::string DuplicateFilesOpt::getCurrentSearchFile() {
    const auto find = search();
    const auto current = find ? find->getCurrentSearchPath() : std::nullopt;
    // Locked only now because search() takes the same non-recursive mutex. Without a path from the
    // search, the last one known is returned, at first the searched folder.
    std::lock_guard guard(m_lock);
    if (current) m_CurrentSearchPath = *current;
    return m_CurrentSearchPath;
}

std::vector<getFileList::Unreadable> DuplicateFilesOpt::unreadableFolders() const {
    const auto find = search();
    return find ? find->unreadableFolders() : std::vector<getFileList::Unreadable>{};
}

void DuplicateFilesOpt::stopSearch() {
    m_stopRequested.store(true);
    if (const auto find = search()) find->stopSearch();
}

// Consumes the group: its strings are moved into the nodes, so the caller must not read them
// afterwards.
std::shared_ptr<SimpleTreeNode> DuplicateFilesOpt::groupNode(DuplicateGroup& group) {
    auto data = SimpleNodeData::groupDataWithName(std::move(group.name));
    // The icon is looked up before the next line moves the extension away.
    data->iconRep = ImageRef::fileTypeIcon(group.extendName);
    data->extendName = std::move(group.extendName);
    data->fileSize = group.fileSize;
    auto node = std::make_shared<SimpleTreeNode>(std::move(data), nullptr);
    for (DuplicateGroup::Copy& copy : group.copies) {
        auto leaf = SimpleNodeData::leafDataWithName(std::move(copy.path));
        leaf->iconRep = ImageRef::fileIcon(leaf->name);
        leaf->fileSize = copy.size;
        leaf->ModificationDate = copy.modified;
        leaf->throughLink = copy.throughLink;
        node->insertChild(std::make_shared<SimpleTreeNode>(std::move(leaf), nullptr),
                          static_cast<size_t>(node->numberOfChildren()));
    }
    return node;
}

bool DuplicateFilesOpt::getDuplicateFiles(std::shared_ptr<SimpleTreeNode>& root) {
    auto tree = std::make_shared<SimpleTreeNode>(SimpleNodeData::groupDataWithName("Root"), nullptr);
    const bool found = forEachDuplicateGroup([&](DuplicateGroup& group) {
        tree->insertChild(groupNode(group), static_cast<size_t>(tree->numberOfChildren()));
    });
    // `root` is assigned only on success; otherwise the caller keeps what it had.
    if (found) root = std::move(tree);
    return found;
}

// Call it once beginSearchAtPath has returned: the result is read by reference, without a lock.
// One group object is reused for every visit, so a visitor must not keep a reference to it.
bool DuplicateFilesOpt::forEachDuplicateGroup(const std::function<void(DuplicateGroup&)>& visit) {
    const auto find = search();
    if (!find) return false;
    // The search keeps its result, so asking twice gives the same groups rather than doubled ones.
    const ListedFiles& files = find->duplicateFiles();
    std::vector<AppGroup> bundles;
    find->getAllAppDuplicateDir(bundles);
    if (files.empty() && bundles.empty()) return false;
    m_findAppArray = std::move(bundles);

    DuplicateGroup group;
    auto add = [&](std::string path, uint64_t size, bool throughLink) -> DuplicateGroup::Copy& {
        group.fileSize += size;
        return group.copies.emplace_back(DuplicateGroup::Copy{std::move(path), size, std::nullopt, throughLink});
    };
    // Resets every field, so whatever the visitor moved out of the last group does no harm to the
    // next.
    auto begin = [&](std::string name, std::string extendName) {
        group.name = std::move(name);
        group.extendName = std::move(extendName);
        group.fileSize = 0;
        group.copies.clear();
    };
    for (const AppGroup& bundleGroup : m_findAppArray) {
        // The row is named after the last bundle, so a bundle group must not be empty.
        begin(bundleGroup.back()->DirectoryName, "APP");
        for (const auto& bundle : bundleGroup) add(bundle->DirectoryPathName, bundle->DirectorySize, bundle->throughLink);
        visit(group);
    }
    // File groups are runs of equal checksum; a run shows its second to last entries, then its first.
    for (size_t start = 0; start < files.size();) {
        size_t end = start + 1;
        while (end < files.size() && files[end].md5 == files[start].md5) ++end;
        const std::string_view name = files.name(start);
        begin(std::string(name), std::string(pathExtension(name)));
        // With checksums A A A B B the first run has start 0 and end 3 and shows entries 1, 2, 0;
        // the second has start 3 and end 5 and shows 4, 3. The step at `end` stands for the first
        // entry.
        for (size_t at = start + 1; at <= end; ++at) {
            const size_t index = at == end ? start : at;
            add(files.path(index), files[index].size, files[index].throughLink).modified = files.modified(index);
        }
        visit(group);
        start = end;
    }
    return true;
}

}  // namespace mm
