#include "core/junk/JunkCleaner.h"

#include <algorithm>

#include "core/common/CommUti.h"
#include "core/common/Log.h"
#include "core/junk/Texts.h"
#include "core/removal/CommandRunner.h"
#include "core/removal/FastCleanFileNode.h"
#include "platform/Environment.h"

namespace mm::junk {

namespace {

// The whole home trash is emptied only when the user chose every item the scan found in it: an empty
// trash category (or a trash changed since the scan) must never take what was put there afterwards.
bool everyItemSelected(const TCTreeNode& category) {
    return !category.detailChildren.empty() &&
           std::all_of(category.detailChildren.begin(), category.detailChildren.end(),
                       [](const TCTreeNodeRef& item) { return item->selectState == 1; });
}

void emptyHomeTrash() {
    logLine(texts::kTrashEmptying);
    const std::string command = trashEmptyingCommand();
    if (auto path = AeraserExecCommand(command.c_str())) {
        logLine(format(texts::kTrashOutputRename, path->c_str()));
        logLine(format(texts::kTrashOutputFormat, path->c_str()));
    }
}

}  // namespace

std::string trashEmptyingCommand() {
    // The home folder is the application's (not the shell's idea of "~"); "-n" and no input make sudo
    // give up at once instead of asking for a password on whatever terminal the application has.
    return "sudo -n rm -rf " + shellQuoted(platform::environment().home() + "/.Trash") + "/* < /dev/null";
}

CleanResult cleanSelectedItems(const std::vector<TCTreeNodeRef>& categories) {
    CleanResult result;
    for (size_t j = 0; j < categories.size(); ++j) {
        TCTreeNode& category = *categories[j];
        const bool wholeTrash = static_cast<int>(j) == texts::kTrashCategory && everyItemSelected(category);
        std::vector<TCTreeNodeRef> kept;
        for (const auto& item : category.detailChildren) {
            if (item->selectState != 1) {
                kept.push_back(item);
                continue;
            }
            if (FastCleanFileNode::shareInstall().removeFile(item->path)) {
                result.cleanTotalSize += static_cast<int64_t>(CommUti::volSpaceFromString(item->size));
                result.removed.push_back(item->path);
            } else {
                result.failed.push_back(item->path);
                kept.push_back(item);
            }
        }
        category.detailChildren = std::move(kept);
        category.children.clear();
        for (const auto& item : category.detailChildren) category.children.push_back(item->path);
        if (wholeTrash) emptyHomeTrash();
    }
    return result;
}

}  // namespace mm::junk
