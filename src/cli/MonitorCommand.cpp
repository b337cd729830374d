/*
 * Samples the system a given number of times and prints the resulting texts after each pass.
 * runMonitor() validates the options with positiveNumber(), then keeps one GetSystemInfo for the
 * whole run and hands its texts to printPass(). Text passes end with an empty line, JSON passes
 * are one complete document per line.
 */
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "cli/Command.h"
#include "cli/Json.h"
#include "core/monitor/GetSystemInfo.h"

namespace mm::cli {

namespace {

int usage() {
    std::fprintf(stderr, "usage: mac-manager-cli monitor [--samples N] [--interval SECONDS] [--json]\n");
    return 2;
}

// Requires the entire text to be a finite number above zero; out is overwritten even when the
// answer is false. With whole set, 2.5 is refused and 1e3 is taken as 1000.
bool positiveNumber(const std::string& text, double& out, bool whole) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    // Empty text needs its own test: strtod stops at once, and *end is then the terminator, as
    // after a full parse.
    if (text.empty() || *end != '\0' || !std::isfinite(out) || out <= 0) return false;
    // The upper limit also keeps the later cast of samples to long within range.
    return !whole || (out == std::floor(out) && out <= 1e6);
}

// A missing reading prints as a dash, so the line count of a pass stays the same.
void printText(const char* label, const std::optional<std::string>& text) {
    std::printf("%s\t%s\n", label, text ? text->c_str() : "-");
}

void printPass(const SystemTexts& texts, bool json) {
    if (!json) {
        printText("cpu", texts.cpuB);
        printText("memory", texts.memoryB);
        printText("battery", texts.batteryB);
        printText("batteryTime", texts.batteryT);
        printText("temperature", texts.cpuTemp);
        std::printf("\n");
        // Flushed after each pass, so a reader on a pipe sees it before the next interval passes.
        std::fflush(stdout);
        return;
    }
    JsonWriter out(stdout);
    out.beginObject();
    const std::pair<const char*, const std::optional<std::string>*> fields[] = {
        {"cpu", &texts.cpuB}, {"memory", &texts.memoryB}, {"battery", &texts.batteryB},
        {"batteryTime", &texts.batteryT}, {"temperature", &texts.cpuTemp}};
    for (const auto& [name, text] : fields) {
        out.key(name);
        // The first star reaches the optional, the second its string. A missing text becomes null
        // and the key is still written.
        if (*text) {
            out.value(**text);
        } else {
            out.null();
        }
    }
    out.endObject();
    out.finishLine();
}

}  // namespace

// monitor [--samples N] [--interval SECONDS] [--json]: sampling passes and their texts after each.
// The processor load needs two samples, so the first pass prints none.
int runMonitor(const Arguments& args) {
    double samples = 2;
    double interval = 2;
    bool json = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--json") {
            json = true;
        } else if (args[i] == "--samples" && i + 1 < args.size()) {
            if (!positiveNumber(args[++i], samples, true)) return usage();
        } else if (args[i] == "--interval" && i + 1 < args.size()) {
            // An interval may be fractional but not above 86400 seconds. An option given last
            // without its value fails the size test and ends in the usage text.
            if (!positiveNumber(args[++i], interval, false) || interval > 86400) return usage();
        } else {
            return usage();
        }
    }
    // Must outlive the loop, since the processor load is worked out against the previous sample.
    GetSystemInfo info;
    for (long pass = 0; pass < static_cast<long>(samples); ++pass) {
        // Sleeps between passes only: three samples at 2 seconds wait about 4 seconds, with no
        // pause after the last.
        if (pass > 0) std::this_thread::sleep_for(std::chrono::duration<double>(interval));
        info.getInfoNow();
        printPass(info.texts(), json);
    }
    return 0;
}

}  // namespace mm::cli
