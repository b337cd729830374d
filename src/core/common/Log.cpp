/*
 * Lines go to standard error under one mutex, with a cached tri-state flag deciding whether debug
 * lines pass, and a printf-style helper builds their text.
 */
#include "core/common/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace mm {

namespace {

std::atomic<int> gDebug{-1};  // -1: not decided yet

}  // namespace

bool debugLogging() {
    int on = gDebug.load(std::memory_order_relaxed);
    // The environment is read on the first question alone; an earlier setDebugLogging call settles
    // the flag and skips it.
    if (on < 0) {
        const char* setting = std::getenv("MM_LOG");
        on = setting && std::string_view(setting) == "debug" ? 1 : 0;
        gDebug.store(on, std::memory_order_relaxed);
    }
    return on == 1;
}

void setDebugLogging(bool on) {
    gDebug.store(on ? 1 : 0, std::memory_order_relaxed);
}

void logLine(LogLevel level, std::string_view line) {
    if (level == LogLevel::Debug && !debugLogging()) return;
    static std::mutex lock;
    // The lock spans both writes, so another thread's line cannot land between the text and its
    // newline.
    std::lock_guard guard(lock);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
}

std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    va_list copy;
    // Measuring consumes a va_list, so it works on a copy and args stays fresh for the second
    // pass.
    va_copy(copy, args);
    const int needed = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string out;
    if (needed > 0) {
        // One extra byte holds the terminating NUL, then is trimmed off.
        out.resize(static_cast<size_t>(needed) + 1);
        std::vsnprintf(out.data(), out.size(), fmt, args);
        out.resize(static_cast<size_t>(needed));
    }
    va_end(args);
    return out;
}

}  // namespace mm
