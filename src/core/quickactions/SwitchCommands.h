#pragma once
// How the switches start their commands: a program with its arguments (no shell of ours between),
// waited for, its standard output and standard error read together to the end. The host's finds the
// application's own tools first (ToolSearchPath.h); tests install one that records.
#include <memory>
#include <string>
#include <vector>

namespace mm {

struct CommandResult {
    int exitStatus = -1;  // -1 when it could not start or did not exit normally
    std::string output;   // standard output and error, decoded as UTF-8 by the reader
};

class SwitchCommands {
  public:
    virtual ~SwitchCommands() = default;
    virtual CommandResult run(const std::vector<std::string>& argv) = 0;
};

// The process-wide runner: the host's unless a test installs another (nullptr restores the host's).
SwitchCommands& switchCommands();
void setSwitchCommands(std::shared_ptr<SwitchCommands> commands);

// "/bin/bash" "-c" `line`, as every shell command of the switches is run.
CommandResult runShell(const std::string& line);

}  // namespace mm
