#include "core/quickactions/SwitchCommands.h"

#include <sys/stat.h>
#include <unistd.h>

#include "core/removal/ToolSearchPath.h"
#include "platform/Programs.h"
#include "platform/ServiceSlot.h"

namespace mm {

namespace {

bool isExecutable(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The program to start: a name is looked up on the tools' search path; a Mac tool named by a path
// this host lacks ("/usr/bin/osascript") is the stand-in of that name among our tools.
std::optional<std::string> programFor(const std::string& program) {
    if (program.find('/') == std::string::npos || isExecutable(program)) return findTool(program);
    return findTool(program.substr(program.rfind('/') + 1));
}

class HostSwitchCommands final : public SwitchCommands {
  public:
    CommandResult run(const std::vector<std::string>& argv) override {
        CommandResult result;
        if (argv.empty()) return result;
        const auto program = programFor(argv[0]);
        if (!program) return result;
        platform::ProgramLaunch launch;
        launch.file = *program;
        launch.arguments = argv;
        launch.searchPath = toolSearchPath();
        launch.errors = platform::ErrorTarget::WithOutput;
        auto ran = platform::programs().run(launch);
        if (!ran) return result;
        result.output = std::move(ran->output);
        result.exitStatus = ran->exitStatus;
        return result;
    }
};

std::shared_ptr<SwitchCommands> makeHost() {
    return std::make_shared<HostSwitchCommands>();
}

constinit platform::ServiceSlot<SwitchCommands> gSlot("switch commands", makeHost);

}  // namespace

SwitchCommands& switchCommands() {
    return gSlot.get();
}

void setSwitchCommands(std::shared_ptr<SwitchCommands> commands) {
    gSlot.set(std::move(commands));
}

CommandResult runShell(const std::string& line) {
    return switchCommands().run({"/bin/bash", "-c", line});
}

}  // namespace mm
