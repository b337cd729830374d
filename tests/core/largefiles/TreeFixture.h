#pragma once
// Small folder trees for the scan tests, built in a fresh temporary folder and removed afterwards.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/common/Dispatch.h"
#include "core/largefiles/Controller.h"
#include "core/largefiles/EumeRoot.h"
#include "core/largefiles/Progress.h"
#include "core/removal/RemoveTree.h"
#include "support/TempFolder.h"

namespace mm::testing {

// Files (sparse, of a given length), folders and links in a fresh temporary folder.
using TreeFixture = mm::testing::TempFolder;

// Scans `path` to the end straight through the engine (no main queue).
inline std::unique_ptr<EumeRoot> scan(const std::string& path, unsigned workers = 0) {
    auto root = std::make_unique<EumeRoot>(path, workers);
    root->eumeAllRootFileNodeWithRootArr();
    root->waitUntilWalked(std::chrono::seconds(60));
    root->applyPublished();
    return root;
}

inline std::vector<FileNode*> ordered(FileNode& folder) {
    return NodeTreeOperator::orderedChildren(folder);
}

inline std::vector<std::string> names(const std::vector<FileNode*>& nodes) {
    std::vector<std::string> out;
    for (const FileNode* node : nodes) out.emplace_back(node->name());
    return out;
}

inline FileNode* child(FileNode& folder, const std::string& name) {
    FileNode* found = nullptr;
    folder.forEachChild([&](FileNode* c) {
        if (c->name() == name) found = c;
    });
    return found;
}

// The first folder whose size is not the sum of its children's (nullptr when every folder adds up).
inline const FileNode* inconsistentFolder(FileNode& top) {
    std::vector<FileNode*> stack;
    top.forEachChild([&](FileNode* c) { stack.push_back(c); });
    while (!stack.empty()) {
        FileNode* node = stack.back();
        stack.pop_back();
        if (!node->isDirectory()) continue;
        uint64_t sum = 0;
        node->forEachChild([&](FileNode* c) {
            sum += c->size;
            stack.push_back(c);
        });
        if (sum != node->size) return node;
    }
    return nullptr;
}

// Runs a manual main queue, its clock moving an apply interval a turn, until `done` (false after 30 s).
template <typename Done>
bool runQueueUntil(dispatch::ManualQueue& queue, Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        queue.waitForTask(std::chrono::milliseconds(5));
        queue.advance(Controller::kApplyInterval);
    }
    return true;
}

// The controller with a manual main queue, left clean for the next test.
class ControllerFixture : public ControllerDelegate {
  public:
    ControllerFixture() : queue_(std::make_shared<dispatch::ManualQueue>()) {
        dispatch::installMainQueue(queue_);
        controller().aDelegate = this;
    }
    ~ControllerFixture() override {
        if (Progress::shareInit().isScanPause()) Progress::shareInit().isContinue();
        controller().clearTree();
        controller().aDelegate = nullptr;
        dispatch::installMainQueue(nullptr);
    }
    static Controller& controller() { return Controller::getController(); }
    dispatch::ManualQueue& queue() { return *queue_; }

    // Scans and runs the main queue's applies until the scan reports 100.
    bool scanToEnd(const std::string& path) {
        controller().eumeAllRootFileNodeWithRootArr(path);
        return runUntil([&] { return controller().getProgress() >= 100; });
    }
    template <typename Done>
    bool runUntil(Done done) {
        return runQueueUntil(*queue_, done);
    }
    // Removes the marked entries and runs the main queue until the final report.
    void removeMarked() {
        points.clear();
        controller().deleteFilesWithDic();
        runUntil([&] { return !points.empty() && points.back() >= 100; });
    }

    void reloadTreeList() override { ++reloads; }
    void changeProgressWithPoint(int point, const std::string& path) override {
        points.push_back(point);
        reportedPaths.push_back(path);
    }
    void changeSelectAllButtonState(int state, int count) override {
        overall = state;
        overallCount = count;
    }
    void removeFailedWithCount(int count) override { failed = count; }

    int reloads = 0;
    std::vector<int> points;
    std::vector<std::string> reportedPaths;
    int overall = -1;
    int overallCount = -1;
    int failed = 0;

  private:
    std::shared_ptr<dispatch::ManualQueue> queue_;
};

}  // namespace mm::testing
