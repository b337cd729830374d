/*
 * Finds running browsers in a list of applications, then ends them and waits for them to go. The
 * two finders collect names and process ids into a RunningBrowsers, whose ids are what
 * ProcessEnder takes. doAction only sends the signals, so a caller that needs the processes gone
 * must call waitUntilGone afterwards.
 */
#include "core/browser/RunningBrowsers.h"

#include <signal.h>

#include <cerrno>
#include <condition_variable>
#include <mutex>

#include "core/browser/Texts.h"
#include "core/common/Log.h"
#include "platform/Programs.h"

namespace mm {

using namespace browsertexts;

std::string RunningBrowsers::message() const {
    return format(kCloseBrowserMessage, names.c_str());
}

void RunningBrowsers::add(const std::string& name, pid_t pid) {
    // The first name is taken alone and later ones are joined to the text so far, so no comma
    // leads: "Safari", then "Safari,Opera".
    names = names.empty() ? name : format(kNameJoin, names.c_str(), name.c_str());
    allOpenId.push_back(pid);
}

RunningBrowsers runningBrowsersForScan(const std::vector<platform::RunningApplication>& applications) {
    RunningBrowsers running;
    for (const auto& app : applications) {
        const bool browser = app.name.find(kSafari) != std::string::npos || app.name == kGoogleChrome ||
                             app.name == kOpera || app.name == kFirefox;
        if (browser) running.add(app.name, app.pid);
    }
    return running;
}

RunningBrowsers runningBrowsersForClean(const std::vector<platform::RunningApplication>& applications,
                                        const std::vector<BrowerObjRef>& browserArr) {
    RunningBrowsers running;
    for (const auto& app : applications) {
        for (const auto& browser : browserArr) {
            // State 2 (some items ticked) counts as well, so a partly ticked browser is also
            // reported.
            if (browser->name == app.name && browser->isSelect != 0) running.add(app.name, app.pid);
        }
    }
    return running;
}

namespace {

std::unique_ptr<platform::RunningProgram> doCloseWithPID(pid_t pid) {
    platform::ProgramLaunch launch;
    launch.file = kKillProgram;
    launch.arguments = {kKillProgram, std::to_string(pid)};
    launch.output = platform::OutputTarget::Inherited;
    launch.errors = platform::ErrorTarget::Inherited;
    std::string error;
    return platform::programs().start(launch, &error);
}

bool exists(pid_t pid) {
    // Signal 0 delivers nothing and only tests the id. EPERM means the process is there but may
    // not be signalled, so it still counts as existing.
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

}  // namespace

void ProcessEnder::doAction(const std::vector<pid_t>& pids) {
    std::vector<std::unique_ptr<platform::RunningProgram>> started;
    for (const pid_t pid : pids) {
        if (pid <= 0) continue;  // kill would read 0 or a negative number as a process group
        if (auto child = doCloseWithPID(pid)) started.push_back(std::move(child));
    }
    // Waiting starts only after every kill was launched, so they run side by side; the wait also
    // collects the ended children.
    for (const auto& child : started) child->wait();
}

bool ProcessEnder::waitUntilGone(const std::vector<pid_t>& pids, std::chrono::milliseconds limit,
                                 std::stop_token stop) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::mutex lock;
    // Nothing notifies this condition variable; it serves as a sleep that a stop request can
    // interrupt.
    std::condition_variable_any wake;
    for (;;) {
        bool anyLeft = false;
        // Ids of 0 or below count as gone, matching doAction, which skips them; an empty list
        // answers true at once.
        for (const pid_t pid : pids) anyLeft = anyLeft || (pid > 0 && exists(pid));
        if (!anyLeft) return true;
        std::unique_lock guard(lock);
        // The predicate stays false, so the wait ends by time or by a stop request. Each pause is
        // 50 ms or whatever is left before the deadline, so a 5000 ms limit allows about 100
        // checks.
        if (wake.wait_until(
                guard, stop,
                std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(50)),
                [] { return false; }) ||
            stop.stop_requested() || std::chrono::steady_clock::now() >= deadline)
            return false;
    }
}

}  // namespace mm
