#pragma once
// Starting the desktop's helper programs without a shell: the arguments go to the program exactly as
// given, so a path or address can never turn into extra commands.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/Programs.h"

namespace mm::platform::host {

using platform::ProgramResult;

// Whether `program` (a bare name) is found on PATH as an executable file.
bool programExists(const std::string& program);

// Starts argv[0] (looked up on PATH) in a session of its own with its standard streams on /dev/null
// and does not wait; nothing of ours stays its parent. Answers whether it could be started.
bool spawnDetached(const std::vector<std::string>& argv);

// Runs argv[0] (looked up on PATH) with its standard error discarded and waits for it, answering its
// standard output; one that outlives `timeout` is killed. nullopt when it cannot start.
std::optional<ProgramResult> runProgram(const std::vector<std::string>& argv,
                                        std::chrono::milliseconds timeout);

}  // namespace mm::platform::host
