#pragma once
// A workspace that lists the applications a test sets and records what it was asked to open or reveal.
#include <mutex>

#include "platform/Workspace.h"
#include "platform/fake/ScopedFake.h"

namespace mm::platform {

class FakeWorkspace final : public Workspace {
  public:
    // Set before use.
    std::vector<RunningApplication> applications;
    bool answer = true;  // what openURL/openFile/revealInFileViewer report

    std::vector<RunningApplication> runningApplications() const override { return applications; }
    bool openURL(const std::string& url) override { return record(openedURLs_, url); }
    bool openFile(const std::string& path) override { return record(openedFiles_, path); }
    bool revealInFileViewer(const std::string& path) override { return record(revealed_, path); }

    // Every request so far, in order.
    std::vector<std::string> openedURLs() const { return copy(openedURLs_); }
    std::vector<std::string> openedFiles() const { return copy(openedFiles_); }
    std::vector<std::string> revealedPaths() const { return copy(revealed_); }

  private:
    bool record(std::vector<std::string>& list, const std::string& item) {
        std::lock_guard guard(lock_);
        list.push_back(item);
        return answer;
    }
    std::vector<std::string> copy(const std::vector<std::string>& list) const {
        std::lock_guard guard(lock_);
        return list;
    }

    mutable std::mutex lock_;
    std::vector<std::string> openedURLs_;
    std::vector<std::string> openedFiles_;
    std::vector<std::string> revealed_;
};

using ScopedFakeWorkspace = ScopedFake<FakeWorkspace, Workspace, setWorkspace>;

}  // namespace mm::platform
