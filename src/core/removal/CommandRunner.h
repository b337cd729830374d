#pragma once
// Command runners: each runs one command as the current user with its standard output sent to a fixed
// file of the temporary folder (of a folder of our own inside it when the temporary folder is shared
// with other users), and answers that file's path (nullopt for a null command). A runner does
// not say whether the command worked: callers read the file (runCommand also answers the exit status).
// Commands find the application's own tools first on their search path (ToolSearchPath.h). A file left by an earlier call is removed
// first, so a failed command never returns an earlier command's output. Two calls of the same runner must
// not overlap (they share the file); different runners never collide.
#include <optional>
#include <string>
#include <vector>

namespace mm {

// A program started directly with its arguments, none of them seen by a shell: for commands that carry
// text a user typed.
struct ProgramCommand {
    std::string program;  // a path, or a name looked up in PATH
    std::vector<std::string> arguments;
};

// The line "command > output" run by the system shell. Lines longer than the 2047 bytes a command line
// may take are refused: nothing runs and the path is answered with no file at it.
std::optional<std::string> ExecCommand(const char* command);
std::optional<std::string> eraserExecCommand(const char* command);
std::optional<std::string> aepairExecCommand(const char* command);
std::optional<std::string> changeNameExecCommand(const char* command);
std::optional<std::string> AeraserExecCommand(const char* command);

std::optional<std::string> ExecCommand(const ProgramCommand& command);
std::optional<std::string> eraserExecCommand(const ProgramCommand& command);
std::optional<std::string> aepairExecCommand(const ProgramCommand& command);
std::optional<std::string> changeNameExecCommand(const ProgramCommand& command);
std::optional<std::string> AeraserExecCommand(const ProgramCommand& command);

// The runners by name, and a run that also answers how the command ended, for callers that must tell
// a refusal from success.
enum class Runner { Exec, Eraser, Aepair, ChangeName, Aeraser };
struct CommandOutcome {
    std::optional<std::string> outputPath;
    int exitStatus = -1;  // -1 when it did not start or did not exit normally
    bool succeeded() const { return exitStatus == 0; }
};
CommandOutcome runCommand(Runner runner, const ProgramCommand& command);

// `text` as one word for the system shell (single quotes).
std::string shellQuoted(const std::string& text);

}  // namespace mm
