#pragma once
// One run of the erase tool as a child process: its standard output and standard error joined into one
// pipe that is read to its end (so the tool never blocks on a full pipe), then its exit status. Another
// thread may end it at any time; once ended, it is never signalled again (its process id may be reused).
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Programs.h"

namespace mm {

class EraserProcess {
  public:
    EraserProcess() = default;
    EraserProcess(const EraserProcess&) = delete;
    EraserProcess& operator=(const EraserProcess&) = delete;
    // Ends a tool still running and waits for it.
    ~EraserProcess() = default;

    // Starts `program` with exactly `arguments` (no shell sees them). False with the reason when it could
    // not be started, or when terminate() came first.
    bool start(const std::string& program, const std::vector<std::string>& arguments, std::string* error);
    // Reads the joined output until the tool closes it, handing over each line, then waits for the tool.
    // Answers its exit status, or -1 when it did not exit normally (ended by a signal).
    int finish(const std::function<void(std::string_view)>& onLine);
    // Ends the tool now (from any thread); a later start() starts nothing.
    void terminate();

  private:
    std::mutex lock_;
    bool terminated_ = false;
    std::unique_ptr<platform::RunningProgram> tool_;
};

}  // namespace mm
