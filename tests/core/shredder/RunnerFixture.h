#pragma once
// The runner with a manual main queue and a delegate that writes down what it hears, plus stand-in
// erase tools (small shell scripts) for the cases the real tool does not show.
#include <sys/stat.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/common/Dispatch.h"
#include "core/shredder/RemoveFileAndFolder.h"
#include "platform/fake/FakeUserDefaults.h"
#include "support/TempFolder.h"

namespace mm::testing {

class RecordingDelegate : public RemoveFileAndFolderDelegate {
  public:
    void removeObjEnd(const std::vector<FileObj>& items) override {
        ++ends;
        ended = items;
    }
    void removeProgress(float progress, const std::string& path) override {
        progresses.push_back(progress);
        paths.push_back(path);
    }
    void haveFailEraser() override { ++failures; }
    void removePassProgress(float progress, int pass, int passes) override {
        passProgress.push_back(progress);
        passLines.emplace_back(pass, passes);
    }

    int ends = 0;
    std::vector<FileObj> ended;
    std::vector<float> progresses;
    std::vector<std::string> paths;
    int failures = 0;
    std::vector<std::pair<int, int>> passLines;
    std::vector<float> passProgress;
};

class RunnerFixture : public ::testing::Test {
  protected:
    RunnerFixture() : queue_(std::make_shared<dispatch::ManualQueue>()) {
        dispatch::installMainQueue(queue_);
        runner_.delegate = &delegate_;
        runner_.setEraserTool(std::string(MM_BIN_DIR) + "/resources/srm");
    }
    ~RunnerFixture() override { dispatch::installMainQueue(nullptr); }

    // Runs the main queue until `done` holds (events, not a clock: each wait ends when a task arrives).
    template <typename Done>
    bool runUntil(Done done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            queue_->waitForTask(std::chrono::milliseconds(20));
            queue_->drain();
        }
        return true;
    }
    bool runToEnd() { return runUntil([&] { return delegate_.ends > 0; }); }

    static FileObj item(const std::string& path, bool isDir = false) {
        auto built = buildFileObj(path, isDir);
        if (built) return *built;
        FileObj gone;
        gone.url = path;
        gone.size = 1;
        return gone;
    }
    // A stand-in erase tool: a shell script with `body` (its arguments are "$1" and "$2").
    std::string tool(const std::string& body) {
        const std::string path = temp_.write("tool.sh", "#!/bin/sh\n" + body + "\n");
        ::chmod(path.c_str(), 0755);
        return path;
    }
    std::vector<std::string> verdicts() const {
        std::vector<std::string> out;
        for (const auto& i : delegate_.ended) out.push_back(i.failStr);
        return out;
    }

    platform::ScopedFakeUserDefaults defaults_;
    std::shared_ptr<dispatch::ManualQueue> queue_;
    mm::testing::TempFolder temp_;
    RecordingDelegate delegate_;
    RemoveFileAndFolder runner_;  // last: gone (stopped and joined) before what it reports to
};

}  // namespace mm::testing
