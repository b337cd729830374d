#include "core/removal/CommandRunner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <mutex>

#include "core/common/Log.h"
#include "core/removal/Texts.h"
#include "core/removal/ToolSearchPath.h"
#include "platform/Environment.h"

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
    if (made.empty()) logLine(format(removal::texts::kNoPrivateFolder, folder.c_str()));
    return made.empty() ? folder : made;
}

std::string outputPath(const char* fileName) {
    std::string folder = outputFolder();
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder + fileName;
}

int waitForExit(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Starts `program` (already looked up) with the tools' search path; answers its exit status.
int spawnAndWait(const std::string& program, const std::vector<std::string>& args,
                 posix_spawn_file_actions_t* actions) {
    std::vector<char*> argv;
    for (const auto& argument : args) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ToolEnvironment environment;
    pid_t pid = 0;
    if (::posix_spawn(&pid, program.c_str(), actions, nullptr, argv.data(), environment.get()) != 0) return -1;
    return waitForExit(pid);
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
        logLine(format(removal::texts::kCommandLineTooLong, length, command));
        return {path, -1};
    }
    return {path, spawnAndWait("/bin/sh", {"sh", "-c", line}, nullptr)};
}

CommandOutcome runProgram(const char* fileName, const ProgramCommand& command) {
    const std::string path = outputPath(fileName);
    ::unlink(path.c_str());
    const auto program = findTool(command.program);
    if (!program) return {path, -1};
    std::vector<std::string> args{command.program};
    args.insert(args.end(), command.arguments.begin(), command.arguments.end());

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    const int status = spawnAndWait(*program, args, &actions);
    posix_spawn_file_actions_destroy(&actions);
    return {path, status};
}

const char* outputFileOf(Runner runner) {
    switch (runner) {
        case Runner::Exec: return "KwellTray.plist";
        case Runner::Eraser: return "eraserVolumeTemp.plist";
        case Runner::Aepair: return "ZentrixRepairTemp.plist";
        case Runner::ChangeName: return "ZentrixChangeNameTemp.plist";
        case Runner::Aeraser: return "ReMoveTrashTemp.plist";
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
