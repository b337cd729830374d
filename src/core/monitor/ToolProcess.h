#pragma once
// Starting the small tools the monitor reads (the power tool, the brightness tool, the popover's
// resource program): directly with their arguments, never through a shell.
#include <optional>
#include <string>
#include <vector>

namespace mm {

// What a tool wrote, after it ended; nullopt when it could not be started. Standard error goes to the
// same text when `withErrors`, else to /dev/null.
std::optional<std::string> runToolOutput(const std::string& program, const std::vector<std::string>& arguments,
                                         bool withErrors);

// Starts a tool without waiting for it; answers whether it started. Tools started so are reaped as
// later ones start (and when asked), so none stays a zombie for long.
bool startTool(const std::string& program, const std::vector<std::string>& arguments);
// Reaps the started tools that have ended; answers how many are still running.
size_t reapStartedTools();

// The path of the resource program `name` among the application's resources; nullopt when missing.
std::optional<std::string> resourceTool(const std::string& name);

}  // namespace mm
