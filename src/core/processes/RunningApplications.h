#pragma once
// The process manager's rules over the running applications: which become rows, when to look again,
// how the figures read, and ending one.
#include <functional>
#include <string>
#include <vector>

#include "core/common/Color.h"
#include "core/processes/TaskManagerInfo.h"
#include "platform/HostStatistics.h"
#include "platform/Workspace.h"

namespace mm {

// This program's own name: it never lists itself.
inline constexpr const char* kOwnApplicationName = "VelmoraMac管家";

// Rows for the running applications that are not rows yet (by process number), ticked, in the workspace's
// order; this program is left out (by its name, and by its process number on this host).
std::vector<TaskManagerInfoRef> newApplicationRows(const std::vector<platform::RunningApplication>& running,
                                                   const std::vector<TaskManagerInfoRef>& rows,
                                                   platform::HostStatistics& statistics);
// Whether a check must collect again: the launched applications are not the rows plus this program.
bool needsCollecting(size_t launchedCount, size_t rowCount);

// "%.1f%%" of a percentage, and its colour: red above 50, green otherwise.
std::string percentText(double percent);
Color percentColor(double percent);
// "%d°" of a temperature.
std::string temperatureText(int degrees);

// Starts a program with its arguments and waits for it; answers its exit status (-1: did not start or
// did not exit normally).
using CommandRun = std::function<int(const std::vector<std::string>& argv)>;
int runAndWait(const std::vector<std::string>& argv);

enum class QuitOutcome {
    Ended,          // the process is gone
    NotTheSameOne,  // its number belongs to another process now: nothing was sent
    StillRunning,   // it could not be ended
};
// "/bin/kill" "-9" PID for the row's process, once it is known to be the one the row was made for; judged
// by whether it is gone afterwards.
QuitOutcome forceQuit(const TaskManagerInfo& row, const CommandRun& run,
                      platform::HostStatistics& statistics);

}  // namespace mm
