#pragma once
// Starting the desktop's helper programs without a shell: the arguments go to the program exactly as
// given, so a path or address can never turn into extra commands.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace mm::platform::host {

// Whether `program` (a bare name) is found on PATH as an executable file.
bool programExists(const std::string& program);

// Starts argv[0] (looked up on PATH) in a session of its own with its standard streams on /dev/null
// and does not wait; a thread reaps it. Answers whether it could be started.
bool spawnDetached(const std::vector<std::string>& argv);

struct ProgramResult {
    int exitStatus = -1;  // -1 when it did not exit normally
    std::string output;   // its standard output
};

// Runs argv[0] and waits for it; one that outlives `timeout` is killed. nullopt when it cannot start.
std::optional<ProgramResult> runProgram(const std::vector<std::string>& argv,
                                        std::chrono::milliseconds timeout);

}  // namespace mm::platform::host
