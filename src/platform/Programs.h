#pragma once
// Starting other programs: every child process but the privileged helper's is made here. A program is
// started with an argument vector (no shell sees it unless the caller runs /bin/sh -c itself), its standard
// input on /dev/null, its standard output captured, sent to a given descriptor, inherited or discarded, and
// its standard error discarded, inherited or joined to the output. It can be ended from any thread (SIGTERM,
// then SIGKILL when it lingers), and a signal never reaches another process that took its id after it was
// reaped.
//
//     ProgramLaunch ls;
//     ls.file = "/bin/ls";
//     ls.arguments = {"ls", "-l"};
//     auto result = platform::programs().run(ls, stop);
//     if (result && result->exitStatus == 0) show(result->output);
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace mm::platform {

enum class OutputTarget {
    Null,       // /dev/null
    Inherited,  // ours
    Captured,   // a pipe read through RunningProgram::readOutput
    Descriptor  // ProgramLaunch::outputDescriptor
};
enum class ErrorTarget { Null, Inherited, WithOutput };

struct ProgramLaunch {
    // The program: a path, or a bare name looked up on the search path.
    std::string file;
    // The whole argument vector, the program's own name first.
    std::vector<std::string> arguments;
    // The PATH the program sees (and where a bare `file` is looked up); nullopt keeps the process's own.
    std::optional<std::string> searchPath;
    OutputTarget output = OutputTarget::Captured;
    int outputDescriptor = -1;
    ErrorTarget errors = ErrorTarget::Null;
    // A program still running after this long is killed (and counts as not having exited normally).
    std::optional<std::chrono::milliseconds> timeLimit;
    // How long a terminated program may take to end before it is killed.
    std::chrono::milliseconds terminateGrace{2000};
    // In a session of its own, away from our terminal and process group.
    bool ownSession = false;
    // Whether dropping the handle of a running program ends it (the default) or leaves it running.
    bool endsWithHandle = true;
};

// The outcome of Programs::run.
struct ProgramResult {
    int exitStatus = -1;  // -1 when it did not exit normally (a signal, the time limit, a stop)
    std::string output;   // what it wrote, when captured
};

using OutputChunk = std::function<void(std::string_view)>;

// A started program. Only its owner reads and waits; terminate() and kill() may come from any thread.
class RunningProgram {
  public:
    virtual ~RunningProgram() = default;
    // Reads the captured output until the program closes it, handing over each piece as it arrives.
    virtual void readOutput(const OutputChunk& onChunk) = 0;
    // Waits until it has ended: its exit status, -1 when it did not exit normally.
    virtual int wait() = 0;
    // Whether it has ended, without waiting.
    virtual bool ended() = 0;
    // SIGTERM now, SIGKILL if it is still there a little later.
    virtual void terminate() = 0;
    // SIGKILL now.
    virtual void kill() = 0;
};

class Programs {
  public:
    virtual ~Programs() = default;
    // nullptr, with the reason in `error`, when it could not be started.
    virtual std::unique_ptr<RunningProgram> start(const ProgramLaunch& launch, std::string* error) = 0;

    // Starts the program, reads its output to the end (each piece also to `onChunk`), and waits for it.
    // A stop request terminates it. nullopt when it could not be started.
    std::optional<ProgramResult> run(const ProgramLaunch& launch, std::stop_token stop = {},
                                     const OutputChunk& onChunk = {});
};

// The process-wide starter: the installed host's unless a test installs another (nullptr restores it).
Programs& programs();
void setPrograms(std::shared_ptr<Programs> instance);
void installHost(std::shared_ptr<Programs> (*makeHost)());

}  // namespace mm::platform
