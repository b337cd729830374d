#include "core/largefiles/Controller.h"

#include <algorithm>

#include "core/common/Dispatch.h"
#include "core/common/Log.h"
#include "core/largefiles/NodeSelection.h"
#include "core/largefiles/Progress.h"
#include "core/largefiles/Texts.h"
#include "core/removal/RemoveTree.h"
#include "platform/Workspace.h"

namespace mm::largefiles {

Controller& Controller::getController() {
    // Made first so it is torn down last: a scan's walkers may wait on it until the controller ends them.
    Progress::shareInit();
    static Controller instance;
    return instance;
}

void Controller::eumeAllRootFileNodeWithRootArr(const std::string& rootPath) {
    clearTree();
    eumeRoot_ = std::make_shared<EumeRoot>(rootPath);
    eumeRoot_->setLevels(&levels_);
    eumeRoot_->eumeAllRootFileNodeWithRootArr();
    dispatch::mainAfter(kApplyInterval, [this, generation = generation_] { applyTick(generation); });
}

float Controller::getProgress() const {
    return eumeRoot_ ? eumeRoot_->getProgress() : 0;
}

void Controller::stopScan() {
    if (eumeRoot_) eumeRoot_->stopScan();
}

void Controller::clearTree() {
    ++generation_;  // pending applies and removal reports of the old tree see they are stale
    levels_.clear();
    if (eumeRoot_) {
        eumeRoot_->setLevels(nullptr);
        eumeRoot_->stopScan();
    }
    eumeRoot_.reset();
}

void Controller::applyTick(uint64_t generation) {
    if (generation != generation_ || !eumeRoot_) return;
    // Whatever was published before the walkers ended is taken in this pass.
    const bool walked = eumeRoot_->isWalked();
    eumeRoot_->applyPublished();
    if (!walked) {
        dispatch::mainAfter(kApplyInterval, [this, generation] { applyTick(generation); });
    } else {
        reloadTree();  // the end of the scan shows at once rather than at the next redraw
    }
}

const std::vector<FileNode*>& Controller::aRootArr() {
    return eumeRoot_ ? levels_.children(&eumeRoot_->top()) : noLevel_;
}

const std::vector<FileNode*>& Controller::childrenOf(FileNode* folder) {
    return levels_.children(folder);
}

bool Controller::refreshOrder() {
    return levels_.refresh();
}

void Controller::changeSelectWithNode(FileNode* node, bool selected) {
    selectDownwards(node, selected);
    changeSelectAllButtonState();
    reloadTree();
}

void Controller::changeFatherNodeSelectStateWithFileNode(FileNode* node, bool) {
    selectUpwards(node);
    changeSelectAllButtonState();
    reloadTree();
}

void Controller::selectAllFileNode(bool selected) {
    if (eumeRoot_) selectAll(eumeRoot_->top(), selected);
    changeSelectAllButtonState();
    reloadTree();
}

void Controller::changeSelectAllButtonState() {
    const OverallState overall = eumeRoot_ ? overallState(eumeRoot_->top()) : OverallState{};
    if (aDelegate) aDelegate->changeSelectAllButtonState(overall.state, overall.count);
}

void Controller::openFileWithFileNode(FileNode* node) {
    platform::workspace().revealInFileViewer(node->path());
}

void Controller::reloadTree() {
    if (aDelegate) aDelegate->reloadTreeList();
}

std::vector<FileNode*> Controller::collectMarked() {
    std::vector<FileNode*> marked;
    if (!eumeRoot_) return marked;
    // A fully marked node is taken whole; a partly marked one is looked into.
    std::vector<FileNode*> stack;
    auto pushLevel = [&](FileNode& folder) {
        const auto level = NodeTreeOperator::orderedChildren(folder);
        stack.insert(stack.end(), level.rbegin(), level.rend());
    };
    pushLevel(eumeRoot_->top());
    while (!stack.empty()) {
        FileNode* node = stack.back();
        stack.pop_back();
        if (node->state == 0 || node->isSystemFile()) continue;
        if (node->state == 1) {
            marked.push_back(node);
        } else {
            pushLevel(*node);
        }
    }
    return marked;
}

void Controller::deleteFilesWithDic() {
    isStopRemove_.store(false);
    std::vector<FileNode*> marked = collectMarked();
    std::vector<std::string> paths;
    for (FileNode* node : marked) paths.push_back(node->path());
    // Whatever happens to the tree after the scan, removal never leaves the folder the user chose.
    removal::RemoveOptions options;
    options.beneath = eumeRoot_->top().path();
    const uint64_t generation = generation_;
    auto report = [this](int point, const std::string& path) {
        if (aDelegate) aDelegate->changeProgressWithPoint(point, path);
    };
    if (marked.empty()) {
        dispatch::main([report] { report(100, ""); });
        return;
    }
    // The nodes are only touched in tasks on the main thread, and only while their tree is current.
    dispatch::background(
        [this, report, generation, options, marked = std::move(marked), paths = std::move(paths)] {
            const size_t n = paths.size();
            int failed = 0;
            auto finish = [this, report, generation, &failed](const std::string& path) {
                dispatch::main([this, report, generation, failed, path] {
                    if (generation == generation_) selectAllFileNode(false);
                    if (failed > 0 && aDelegate) aDelegate->removeFailedWithCount(failed);
                    report(100, path);
                });
            };
            for (size_t k = 0; k < n; ++k) {
                if (isStopRemove_.load()) return finish(paths[k]);
                const int point = n == 1 ? 30 : static_cast<int>(k * 100 / n);
                dispatch::mainSync([&] { report(point, paths[k]); });
                std::string error;
                const bool ok = removal::removeTree(paths[k], &error, options);
                if (!ok) {
                    logLine(format(kDeleteErrorLog, error.c_str()));
                    ++failed;
                }
                dispatch::main([this, generation, node = marked[k], ok] {
                    if (generation == generation_) removed(node, ok);
                });
            }
            finish(paths.back());
        });
}

void Controller::removed(FileNode* node, bool ok) {
    if (!ok) {
        // Still on disk: it stays in the tree, unmarked.
        node->state = 0;
        return;
    }
    eumeRoot_->detach(node);
    // Its father no longer counts as marked; once per father, however many of its children go.
    FileNode* father = node->father();
    if (father && father->state != 0) {
        father->state = 0;
        father->forEachChild([](FileNode* child) { selectDownwards(child, false); });
    }
}

}  // namespace mm::largefiles
