/*
 * Turns the workspace's running applications into rows, judges when to collect again, formats the
 * figures and force-quits a process. A row's process number and start time together identify its
 * process: the start time is stored when the row is made and compared again before a kill.
 */
#include "core/processes/RunningApplications.h"

#include <unistd.h>

#include <algorithm>

#include "core/common/Log.h"
#include "platform/Programs.h"

namespace mm {

std::vector<TaskManagerInfoRef> newApplicationRows(const std::vector<platform::RunningApplication>& running,
                                                   const std::vector<TaskManagerInfoRef>& rows,
                                                   platform::HostStatistics& statistics) {
    std::vector<TaskManagerInfoRef> made;
    // Looks through the rows made in this call too, so a process number listed twice in `running`
    // gives one row.
    const auto known = [&](int32_t pid) {
        const auto same = [pid](const TaskManagerInfoRef& r) { return r->pID == pid; };
        return std::any_of(rows.begin(), rows.end(), same) || std::any_of(made.begin(), made.end(), same);
    };
    for (const auto& app : running) {
        const auto pid = static_cast<int32_t>(app.pid);
        if (known(pid)) continue;
        if (app.name == kOwnApplicationName || app.pid == ::getpid()) continue;
        auto row = std::make_shared<TaskManagerInfo>();
        row->name = app.name;
        row->pID = pid;
        row->image = ImageRef::fileIcon(app.path);
        // 0 stands for a start time that could not be read; forceQuit then sees a mismatch with a
        // nonzero start and sends nothing.
        row->startTime = statistics.processStart(app.pid).value_or(0);
        made.push_back(std::move(row));
    }
    // Memory is asked for once for the whole batch. sizes[i] belongs to made[i], and a row without
    // an answer keeps memSize 0.
    std::vector<pid_t> pids;
    for (const auto& row : made) pids.push_back(row->pID);
    const auto sizes = statistics.residentMemory(pids);
    for (size_t i = 0; i < made.size() && i < sizes.size(); ++i)
        made[i]->memSize = static_cast<float>(sizes[i]);
    return made;
}

// The extra one is this program, which gets no row: 8 launched against 7 rows is settled, 9
// against 7 collects. Only the counts are compared.
bool needsCollecting(size_t launchedCount, size_t rowCount) {
    return launchedCount != rowCount + 1;
}

std::string percentText(double percent) {
    return format("%.1f%%", percent);
}

// Exactly 50 is still green.
Color percentColor(double percent) {
    return percent > 50 ? getColor(208, 2, 27, 1) : getColor(78, 187, 71, 1);
}

std::string temperatureText(int degrees) {
    return format("%d°", degrees);
}

int runAndWait(const std::vector<std::string>& argv) {
    if (argv.empty()) return -1;
    platform::ProgramLaunch launch;
    launch.file = argv[0];
    launch.arguments = argv;
    launch.output = platform::OutputTarget::Inherited;
    launch.errors = platform::ErrorTarget::Inherited;
    const auto result = platform::programs().run(launch);
    return result ? result->exitStatus : -1;
}

QuitOutcome forceQuit(const TaskManagerInfo& row, const CommandRun& run,
                      platform::HostStatistics& statistics) {
    const auto start = statistics.processStart(row.pID);
    // No start time means no such process any more, so it counts as ended without running kill.
    if (!start) return QuitOutcome::Ended;
    if (*start != row.startTime) return QuitOutcome::NotTheSameOne;
    // The exit status of kill is not used; whether the process disappears within two seconds
    // decides the outcome.
    run({"/bin/kill", "-9", std::to_string(row.pID)});
    return statistics.waitUntilGone(row.pID, *start, std::chrono::seconds(2)) ? QuitOutcome::Ended
                                                                              : QuitOutcome::StillRunning;
}

}  // namespace mm
