#pragma once
// Starting this host's programs from the disk tool: always a program and its arguments, never a shell
// line, so a volume name or device name is only ever one argument.
#include <optional>
#include <string>
#include <vector>

namespace mm::diskutil {

// `name` found on PATH, then in /usr/sbin and /sbin (where an ordinary user's PATH may not reach);
// nullopt when it is nowhere.
std::optional<std::string> findProgram(const std::string& name);

struct Ran {
    int exitStatus = -1;  // -1 when it could not start or did not exit normally
    std::string output;   // standard output, when captured
};

// Runs argv and waits; its standard output is captured, its standard error goes to ours (or nowhere).
Ran runCaptured(const std::vector<std::string>& argv, bool discardErrors = false);
// Runs argv with its standard output and error on our standard output, as they come.
int runStreamed(const std::vector<std::string>& argv);
// Runs argv with its output on our standard error (what a helper prints is not our answer).
int runQuietly(const std::vector<std::string>& argv);

// Writes "diskutil: <message>" to standard error; answers 1 for `return fail(...)`.
int fail(const std::string& message);

}  // namespace mm::diskutil
