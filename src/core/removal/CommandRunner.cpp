#include "core/removal/CommandRunner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <mutex>

#include "core/common/Log.h"
#include "core/removal/Texts.h"
#include "core/removal/ToolSearchPath.h"
#include "platform/Environment.h"
#include "platform/Programs.h"
#include "platform/UniqueFd.h"

namespace mm {

namespace {

constexpr size_t kLineBufferSize = 2048;

// Whether `folder` is a real folder (not a link) that only we can write to.
bool isPrivateFolder(const std::string& folder) {
    struct stat st {};
    return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Where the output files go: the temporary folder the environment reports when it is ours alone (as
// a Mac's per-user one is). Inside a shared one (this host's /tmp) the files go to a folder of our
// own, so that another user can neither plant an output for us to read nor redirect ours.
std::string outputFolder() {
    std::string folder = platform::environment().temporaryFolder();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (folder.empty() || isPrivateFolder(folder)) return folder;
    const std::string own = folder + "/mac-manager-" + std::to_string(::geteuid());
    ::mkdir(own.c_str(), 0700);
    if (isPrivateFolder(own)) return own;
    // Someone else holds that name: a fresh folder of our own, kept for the rest of the run.
    static std::mutex lock;
    static std::map<std::string, std::string> fresh;
    std::lock_guard guard(lock);
    std::string& made = fresh[folder];
    if (made.empty() || !isPrivateFolder(made)) {
        std::string pattern = folder + "/mac-manager-XXXXXX";
        made = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    if (made.empty()) logLine(format(removaltexts::kNoPrivateFolder, folder.c_str()));
    return made.empty() ? folder : made;
}

std::string outputPath(const char* fileName) {
    std::string folder = outputFolder();
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder + fileName;
}

// Runs `program` (already looked up) with the tools' search path and its standard error ours; answers its
// exit status.
int runWithTools(const std::string& program, std::vector<std::string> arguments,
                 platform::OutputTarget output, int outputDescriptor = -1) {
    platform::ProgramLaunch launch;
    launch.file = program;
    launch.arguments = std::move(arguments);
    launch.searchPath = toolSearchPath();
    launch.output = output;
    launch.outputDescriptor = outputDescriptor;
    launch.errors = platform::ErrorTarget::Inherited;
    const auto result = platform::programs().run(launch);
    return result ? result->exitStatus : -1;
}

CommandOutcome runLine(const char* fileName, const char* command) {
    if (!command) return {};
    const std::string path = outputPath(fileName);
    ::unlink(path.c_str());  // a stale result must never pass for this command's
    char line[kLineBufferSize] = {};
    // The output path is quoted so that a temporary folder with blanks still receives the output.
    const int length = std::snprintf(line, sizeof line, "%s > %s", command, shellQuoted(path).c_str());
    if (length < 0 || static_cast<size_t>(length) >= sizeof line) {
        // Cut short, the line would run a different command (or lose its redirection): run nothing.
        logLine(format(removaltexts::kCommandLineTooLong, length, command));
        return {path, -1};
    }
    return {path, runWithTools("/bin/sh", {"sh", "-c", line}, platform::OutputTarget::Inherited)};
}

CommandOutcome runProgram(const char* fileName, const ProgramCommand& command) {
    const std::string path = outputPath(fileName);
    ::unlink(path.c_str());
    const auto program = findTool(command.program);
    if (!program) return {path, -1};
    std::vector<std::string> args{command.program};
    args.insert(args.end(), command.arguments.begin(), command.arguments.end());

    const platform::UniqueFd output(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!output) return {path, -1};
    return {path, runWithTools(*program, std::move(args), platform::OutputTarget::Descriptor, output.get())};
}

const char* outputFileOf(Runner runner) {
    switch (runner) {
        case Runner::Exec:
            return "KwellTray.plist";
        case Runner::Eraser:
            return "eraserVolumeTemp.plist";
        case Runner::Aepair:
            return "ZentrixRepairTemp.plist";
        case Runner::ChangeName:
            return "ZentrixChangeNameTemp.plist";
        case Runner::Aeraser:
            return "ReMoveTrashTemp.plist";
    }
    return "KwellTray.plist";
}

}  // namespace

std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    quoted += '\'';
    return quoted;
}

std::optional<std::string> ExecCommand(const char* command) {
    return runLine(outputFileOf(Runner::Exec), command).outputPath;
}
std::optional<std::string> eraserExecCommand(const char* command) {
    return runLine(outputFileOf(Runner::Eraser), command).outputPath;
}
std::optional<std::string> aepairExecCommand(const char* command) {
    return runLine(outputFileOf(Runner::Aepair), command).outputPath;
}
std::optional<std::string> changeNameExecCommand(const char* command) {
    return runLine(outputFileOf(Runner::ChangeName), command).outputPath;
}
std::optional<std::string> AeraserExecCommand(const char* command) {
    return runLine(outputFileOf(Runner::Aeraser), command).outputPath;
}

CommandOutcome runCommand(Runner runner, const ProgramCommand& command) {
    return runProgram(outputFileOf(runner), command);
}
std::optional<std::string> ExecCommand(const ProgramCommand& command) {
    return runCommand(Runner::Exec, command).outputPath;
}
std::optional<std::string> eraserExecCommand(const ProgramCommand& command) {
    return runCommand(Runner::Eraser, command).outputPath;
}
std::optional<std::string> aepairExecCommand(const ProgramCommand& command) {
    return runCommand(Runner::Aepair, command).outputPath;
}
std::optional<std::string> changeNameExecCommand(const ProgramCommand& command) {
    return runCommand(Runner::ChangeName, command).outputPath;
}
std::optional<std::string> AeraserExecCommand(const ProgramCommand& command) {
    return runCommand(Runner::Aeraser, command).outputPath;
}

}  // namespace mm
