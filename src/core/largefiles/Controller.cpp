#include "core/largefiles/Controller.h"

#include <algorithm>

#include "core/common/Dispatch.h"
#include "core/common/Log.h"
#include "core/largefiles/NodeSelection.h"
#include "core/largefiles/Progress.h"
#include "core/largefiles/Texts.h"
#include "core/removal/RemoveTree.h"
#include "platform/Workspace.h"

namespace mm {

Controller& Controller::getController() {
    // Made first so it is torn down last: a scan's walkers may wait on it until the scan ends them.
    Progress::shareInit();
    static Controller instance;
    return instance;
}

void Controller::eumeAllRootFileNodeWithRootArr(const std::string& rootPath) {
    clearTree();
    eumeRoot_ = std::make_shared<EumeRoot>(rootPath);
    eumeRoot_->setLevels(&levels_);
    const std::weak_ptr<EumeRoot> scan = eumeRoot_;
    eumeRoot_->eumeAllRootFileNodeWithRootArr(
        // On a walking thread: the changes waiting are applied together a little later.
        [this, scan] { dispatch::mainAfter(receiver_, kApplyInterval, [this, scan] { applyChanges(scan); }); },
        receiver_, [this, scan] {
            if (!isCurrent(scan)) return;
            eumeRoot_->applyPublished();
            reloadTree();  // the end of the scan shows at once rather than at the next redraw
        });
}

float Controller::getProgress() const {
    return eumeRoot_ ? eumeRoot_->getProgress() : 0;
}

void Controller::stopScan() {
    if (eumeRoot_) eumeRoot_->stopScan();
}

void Controller::clearTree() {
    levels_.clear();
    if (eumeRoot_) eumeRoot_->setLevels(nullptr);
    // Its walk is stopped and joined with it; deliveries still queued for it find it gone.
    eumeRoot_.reset();
}

bool Controller::isCurrent(const std::weak_ptr<EumeRoot>& scan) const {
    return eumeRoot_ && scan.lock() == eumeRoot_;
}

void Controller::applyChanges(const std::weak_ptr<EumeRoot>& scan) {
    if (isCurrent(scan)) eumeRoot_->applyPublished();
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
    std::vector<FileNode*> marked = collectMarked();
    std::vector<std::string> paths;
    for (FileNode* node : marked) paths.push_back(node->path());
    auto report = [this](int point, const std::string& path) {
        if (aDelegate) aDelegate->changeProgressWithPoint(point, path);
    };
    if (marked.empty()) {
        dispatch::main(receiver_, [report] { report(100, ""); });
        return;
    }
    // Whatever happens to the tree after the scan, removal never leaves the folder the user chose.
    RemoveOptions options;
    options.beneath = eumeRoot_->top().path();
    const std::weak_ptr<EumeRoot> scan = eumeRoot_;
    // The nodes are only touched in tasks on the main thread, and only while their tree is current.
    remove_.start([this, report, scan, options, marked = std::move(marked),
                   paths = std::move(paths)](std::stop_token stop) {
        const size_t n = paths.size();
        int failed = 0;
        auto finish = [&](const std::string& path) {
            dispatch::main(receiver_, [this, report, scan, failed, path] {
                if (isCurrent(scan)) selectAllFileNode(false);
                if (failed > 0 && aDelegate) aDelegate->removeFailedWithCount(failed);
                report(100, path);
            });
        };
        for (size_t k = 0; k < n; ++k) {
            if (stop.stop_requested()) return finish(paths[k]);
            const int point = n == 1 ? 30 : static_cast<int>(k * 100 / n);
            // Dropped when the application quits: nothing more is removed then.
            if (!dispatch::mainSync(receiver_, [&] { report(point, paths[k]); })) return;
            std::string error;
            const bool ok = removeTree(paths[k], &error, options);
            if (!ok) {
                logDebug(format(kDeleteErrorLog, error.c_str()));
                ++failed;
            }
            dispatch::main(receiver_, [this, scan, node = marked[k], ok] {
                if (isCurrent(scan)) removed(node, ok);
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

}  // namespace mm
