/*
 * Runs a tool once: start(), then finish() on the same thread, while terminate() may come from
 * another.
 */
#include "core/shredder/EraserProcess.h"

#include <cerrno>
#include <cstring>

namespace mm {

bool EraserProcess::start(const std::string& program, const std::vector<std::string>& arguments,
                          std::string* error) {
    platform::ProgramLaunch launch;
    launch.file = program;
    launch.arguments.push_back(program);
    launch.arguments.insert(launch.arguments.end(), arguments.begin(), arguments.end());
    launch.errors = platform::ErrorTarget::WithOutput;
    // Held across the check and the launch, so that a terminate() in between cannot be missed.
    std::lock_guard guard(lock_);
    if (terminated_) {
        *error = std::strerror(ECANCELED);
        return false;
    }
    tool_ = platform::programs().start(launch, error);
    return tool_ != nullptr;
}

// Does not take lock_: holding it while reading would keep terminate() waiting for the tool it
// should end.
int EraserProcess::finish(const std::function<void(std::string_view)>& onLine) {
    if (!tool_) return -1;
    std::string pending;
    tool_->readOutput([&](std::string_view chunk) {
        pending.append(chunk);
        size_t start = 0;
        for (size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1) {
            if (onLine) onLine(std::string_view(pending).substr(start, end - start));
        }
        // Keeps the unfinished line for the next chunk: "a\nb" then "c\n" gives "a" and "bc".
        pending.erase(0, start);
    });
    if (!pending.empty() && onLine) onLine(pending);
    return tool_->wait();
}

void EraserProcess::terminate() {
    std::lock_guard guard(lock_);
    terminated_ = true;
    if (tool_) tool_->kill();
}

}  // namespace mm
