#pragma once
// The desktop's workspace services: running applications, opening files and web addresses, revealing.
#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

namespace mm::platform {

struct RunningApplication {
    std::string name;
    pid_t pid = 0;
    std::string path;
    std::string bundleIdentifier;
};

class Workspace {
  public:
    virtual ~Workspace() = default;
    virtual std::vector<RunningApplication> runningApplications() const = 0;
    virtual bool openURL(const std::string& url) = 0;
    virtual bool openFile(const std::string& path) = 0;
    // Shows the item selected in the desktop's file viewer.
    virtual bool revealInFileViewer(const std::string& path) = 0;
};

// The process-wide workspace: the host's unless a test installs another (nullptr restores the host's).
Workspace& workspace();
void setWorkspace(std::shared_ptr<Workspace> ws);
void installHost(std::shared_ptr<Workspace> (*makeHost)());

}  // namespace mm::platform
