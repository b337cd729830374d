#include "core/removal/CommandRunner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "core/common/Log.h"
#include "core/removal/Texts.h"
#include "platform/Environment.h"

extern char** environ;

namespace mm {

namespace {

constexpr size_t kLineBufferSize = 2048;

std::string outputPath(const char* fileName) {
    std::string folder = platform::environment().temporaryFolder();
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder + fileName;
}

std::optional<std::string> runLine(const char* fileName, const char* command) {
    if (!command) return std::nullopt;
    const std::string path = outputPath(fileName);
    ::unlink(path.c_str());  // a stale result must never pass for this command's
    char line[kLineBufferSize] = {};
    // The output path is quoted so that a temporary folder with blanks still receives the output.
    const int length = std::snprintf(line, sizeof line, "%s > %s", command, shellQuoted(path).c_str());
    if (length < 0 || static_cast<size_t>(length) >= sizeof line) {
        // Cut short, the line would run a different command (or lose its redirection): run nothing.
        logLine(format(removal::texts::kCommandLineTooLong, length, command));
        return path;
    }
    (void)std::system(line);
    return path;
}

std::optional<std::string> runProgram(const char* fileName, const ProgramCommand& command) {
    const std::string path = outputPath(fileName);
    ::unlink(path.c_str());
    if (command.program.empty()) return path;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(command.program.c_str()));
    for (const auto& argument : command.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, command.program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return path;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return path;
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
    return runLine("KwellTray.plist", command);
}
std::optional<std::string> eraserExecCommand(const char* command) {
    return runLine("eraserVolumeTemp.plist", command);
}
std::optional<std::string> aepairExecCommand(const char* command) {
    return runLine("ZentrixRepairTemp.plist", command);
}
std::optional<std::string> changeNameExecCommand(const char* command) {
    return runLine("ZentrixChangeNameTemp.plist", command);
}
std::optional<std::string> AeraserExecCommand(const char* command) {
    return runLine("ReMoveTrashTemp.plist", command);
}

std::optional<std::string> ExecCommand(const ProgramCommand& command) {
    return runProgram("KwellTray.plist", command);
}
std::optional<std::string> eraserExecCommand(const ProgramCommand& command) {
    return runProgram("eraserVolumeTemp.plist", command);
}
std::optional<std::string> aepairExecCommand(const ProgramCommand& command) {
    return runProgram("ZentrixRepairTemp.plist", command);
}
std::optional<std::string> changeNameExecCommand(const ProgramCommand& command) {
    return runProgram("ZentrixChangeNameTemp.plist", command);
}
std::optional<std::string> AeraserExecCommand(const ProgramCommand& command) {
    return runProgram("ReMoveTrashTemp.plist", command);
}

}  // namespace mm
