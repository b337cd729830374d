/*
 * Sorts the groups of a duplicate search into six category roots by file extension and adds up the
 * size of each category. A group is not copied: the same node hangs under the root of all groups
 * and under one category root, so a change to it shows in both. constructSubtrees has to run
 * before rootOfSegment gives a list, and clear takes the shared nodes apart again.
 */
#include "app/duplicates/DuplicateCategories.h"

#include <algorithm>
#include <cctype>

namespace mm::app {

namespace {

// Indexed by fileType, so slot 0 is only a filler. Entries must be lower case, because the
// extension is lowered before the comparison.
const std::vector<std::string> kExtensions[] = {
    {},
    {"doc", "docx", "xls", "xlsx", "mpp", "ppt", "pptx", "txt",  "rtf", "pdf",   "odt",
     "ott", "ods",  "odg", "odf",  "odb", "odp", "htm",  "html", "xml", "pages", "key"},
    {"wav", "aiff", "au", "mp3", "midi", "wma", "acc", "ape", "ra", "aac"},
    {"avi", "rmvb", "rm", "3gp", "3g2", "flv", "mpeg", "mpg", "qt", "qtm", "qtx", "mov", "mpe", "mp4", "m4v",
     "mkv", "wmv", "ogg"},
    {"zip", "rar", "tar", "tar.gz", "tar.bz2"},
    {"bmp", "jpg", "png", "ico", "gif", "tiff", "jpeg", "tga", "exif", "fpx", "svg", "psd", "cdr", "pcd",
     "dxf", "ufo", "eps"},
};

// Segment order of the filter, as fileTypes.
constexpr int kSegmentType[] = {0, 1, 3, 2, 4, 5, 6};

std::shared_ptr<SimpleTreeNode> newRoot() {
    return std::make_shared<SimpleTreeNode>(SimpleNodeData::groupDataWithName("Root"), nullptr);
}

// Copies leave their group before the group leaves the root. When a category root is emptied after
// the root of all groups, its groups have no copies left and only the groups are detached.
void empty(const std::shared_ptr<SimpleTreeNode>& root) {
    if (!root) return;
    for (const auto& group : root->children()) {
        for (const auto& copy : group->children()) group->removeChild(copy.get());
        root->removeChild(group.get());
    }
}

}  // namespace

// The whole string must equal an entry. "JPG" becomes "jpg" and gives 5; an empty or unlisted
// extension falls through to 6, which has no list in kExtensions.
int categoryOfExtension(const std::string& extendName) {
    std::string lower = extendName;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    for (int type = 1; type <= 5; ++type) {
        const auto& list = kExtensions[type];
        if (std::find(list.begin(), list.end(), lower) != list.end()) return type;
    }
    return 6;
}

void DuplicateCategories::constructSubtrees(const std::shared_ptr<SimpleTreeNode>& allTreeNode) {
    m_all = allTreeNode;
    m_sizes = {};
    for (int type = 1; type <= 6; ++type) m_byType[static_cast<size_t>(type)] = newRoot();
    if (!m_all) return;
    for (const auto& group : m_all->children()) {
        SimpleNodeData& data = nodeDataOf(*group);
        // Mark is set on the first visit and not cleared here, so each group is placed and its
        // size counted once. A tree that has already been through this method adds nothing to the
        // new roots.
        if (data.Mark) continue;
        data.Mark = true;
        data.fileType = categoryOfExtension(data.extendName);
        m_sizes[static_cast<size_t>(data.fileType)] += data.fileSize;
        auto& root = m_byType[static_cast<size_t>(data.fileType)];
        root->insertChild(group, static_cast<size_t>(root->numberOfChildren()));
    }
}

void DuplicateCategories::clear() {
    empty(m_all);
    for (auto& root : m_byType) {
        empty(root);
        root.reset();
    }
    m_all.reset();
    m_sizes = {};
}

// Translates the button order into a fileType: segment 2 reads kSegmentType[2], which is 3, the
// videos. The result is null until constructSubtrees has run and again after clear.
SimpleTreeNode* DuplicateCategories::rootOfSegment(int segment) const {
    if (segment < 0 || segment > 6) return nullptr;
    return segment == 0 ? m_all.get() : m_byType[static_cast<size_t>(kSegmentType[segment])].get();
}

// Slot 0 of m_byType is never filled, so the list contains null entries and callers have to skip
// them, as removeCopyFromTrees does.
std::vector<TreeNode*> DuplicateCategories::allRoots() const {
    std::vector<TreeNode*> roots{m_all.get()};
    for (const auto& root : m_byType) roots.push_back(root.get());
    return roots;
}

}  // namespace mm::app
