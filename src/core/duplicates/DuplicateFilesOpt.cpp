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

std::shared_ptr<SimpleTreeNode> DuplicateFilesOpt::groupNode(
    std::unique_ptr<SimpleNodeData> data, std::vector<std::unique_ptr<SimpleNodeData>> leaves) {
    for (const auto& leaf : leaves) data->fileSize += leaf->fileSize;
    auto group = std::make_shared<SimpleTreeNode>(std::move(data), nullptr);
    for (auto& leaf : leaves) {
        group->insertChild(std::make_shared<SimpleTreeNode>(std::move(leaf), nullptr),
                           static_cast<size_t>(group->numberOfChildren()));
    }
    return group;
}

bool DuplicateFilesOpt::getDuplicateFiles(std::shared_ptr<SimpleTreeNode>& root) {
    const auto find = search();
    if (!find) return false;
    // The search keeps its result, so asking twice builds the same tree rather than a doubled one.
    const ListedFiles& files = find->duplicateFiles();
    std::vector<AppGroup> bundles;
    find->getAllAppDuplicateDir(bundles);
    if (files.empty() && bundles.empty()) return false;
    m_findAppArray = std::move(bundles);

    auto tree = std::make_shared<SimpleTreeNode>(SimpleNodeData::groupDataWithName("Root"), nullptr);
    auto append = [&](const std::shared_ptr<SimpleTreeNode>& group) {
        tree->insertChild(group, static_cast<size_t>(tree->numberOfChildren()));
    };
    for (const AppGroup& bundleGroup : m_findAppArray) {
        std::vector<std::unique_ptr<SimpleNodeData>> leaves;
        for (const auto& bundle : bundleGroup) {
            auto leaf = SimpleNodeData::leafDataWithName(bundle->DirectoryPathName);
            leaf->iconRep = ImageRef::fileIcon(bundle->DirectoryPathName);
            leaf->fileSize = bundle->DirectorySize;
            leaf->throughLink = bundle->throughLink;
            leaves.push_back(std::move(leaf));
        }
        auto data = SimpleNodeData::groupDataWithName(bundleGroup.back()->DirectoryName);
        data->extendName = "APP";
        data->iconRep = ImageRef::fileTypeIcon("APP");
        append(groupNode(std::move(data), std::move(leaves)));
    }
    // File groups are runs of equal checksum; a run shows its second to last entries, then its first.
    for (size_t start = 0; start < files.size();) {
        size_t end = start + 1;
        while (end < files.size() && files[end].md5 == files[start].md5) ++end;
        std::vector<std::unique_ptr<SimpleNodeData>> leaves;
        leaves.reserve(end - start);
        for (size_t at = start + 1; at <= end; ++at) {
            const size_t index = at == end ? start : at;
            const ListedFiles::Record& file = files[index];
            auto leaf = SimpleNodeData::leafDataWithName(files.path(index));
            leaf->iconRep = ImageRef::fileIcon(leaf->name);
            leaf->fileSize = file.size;
            leaf->ModificationDate = files.modified(index);
            leaf->throughLink = file.throughLink;
            leaves.push_back(std::move(leaf));
        }
        const std::string name(files.name(start));
        auto data = SimpleNodeData::groupDataWithName(name);
        data->extendName = std::string(pathExtension(name));
        data->iconRep = ImageRef::fileTypeIcon(data->extendName);
        append(groupNode(std::move(data), std::move(leaves)));
        start = end;
    }
    root = std::move(tree);
    return true;
}

}  // namespace mm
