/*
 * Walks the categories in order, hands the selected items to the remover and rebuilds each
 * category from the items that remain.
 */
#include "core/junk/JunkCleaner.h"

#include "core/common/CommUti.h"
#include "core/removal/FastCleanFileNode.h"

namespace mm {

CleanResult cleanSelectedItems(const std::vector<TCTreeNodeRef>& categories, std::stop_token stop) {
    CleanResult result;
    for (const auto& categoryRef : categories) {
        TCTreeNode& category = *categoryRef;
        std::vector<TCTreeNodeRef> kept;
        for (const auto& item : category.detailChildren) {
            // After a stop the loop keeps running so that the remaining items are copied to
            // `kept`; leaving early would drop them from the category below.
            if (item->selectState != 1 || stop.stop_requested()) {
                kept.push_back(item);
                continue;
            }
            if (FastCleanFileNode::shareInstall().removeFile(item->path, item->beneath)) {
                result.cleanTotalSize += static_cast<int64_t>(CommUti::volSpaceFromString(item->size));
                result.removed.push_back(item->path);
            } else {
                result.failed.push_back(item->path);
                kept.push_back(item);
            }
        }
        // The plain path list is rebuilt from the kept items so both lists stay in the same order.
        category.detailChildren = std::move(kept);
        category.children.clear();
        for (const auto& item : category.detailChildren) category.children.push_back(item->path);
    }
    return result;
}

}  // namespace mm
