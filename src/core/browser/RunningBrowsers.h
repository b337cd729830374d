#pragma once
// Browsers that are running when a scan or a clean starts, and how they are ended.
#include <sys/types.h>

#include <chrono>
#include <stop_token>
#include <string>
#include <vector>

#include "core/browser/BrowerObj.h"
#include "platform/Workspace.h"

namespace mm {

struct RunningBrowsers {
    std::string names;              // "Google Chrome,Firefox"
    std::vector<pid_t> allOpenId;  // in the same order
    bool empty() const { return allOpenId.empty(); }
    // "请关闭…浏览器，重新开始！" with the names.
    std::string message() const;
    void add(const std::string& name, pid_t pid);
};

// Before a scan: an application whose name contains "Safari", or is "Google Chrome", "Opera" or "Firefox".
RunningBrowsers runningBrowsersForScan(const std::vector<platform::RunningApplication>& applications);
// Before a clean: an application named exactly as a browser of the catalogue that has something ticked.
RunningBrowsers runningBrowsersForClean(const std::vector<platform::RunningApplication>& applications,
                                        const std::vector<BrowerObjRef>& browserArr);

// Ends processes and tells when they are gone. Screens hold one; tests hand them one that records.
class ProcessEnder {
  public:
    virtual ~ProcessEnder() = default;
    // Starts "/bin/kill" PID (the default terminate signal) for each process and collects the kill
    // programs once they ended (they end at once).
    virtual void doAction(const std::vector<pid_t>& pids);
    // Waits until none of the processes exists any more, at most `limit`, checking now and then;
    // answers whether they all went. A stop request ends the wait at once.
    virtual bool waitUntilGone(const std::vector<pid_t>& pids, std::chrono::milliseconds limit,
                               std::stop_token stop);
};

// How long a clean waits for the browsers it ended.
inline constexpr std::chrono::milliseconds kExitWait{5000};

}  // namespace mm
