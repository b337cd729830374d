/*
 * Lists the running applications with their memory, or ends chosen ones by process number. Both
 * paths take their rows from applications(), so quit() accepts just what such a list contains at
 * that moment. runProcesses() reads all arguments and insists on --yes before quit() is called, so
 * a bad number anywhere means nothing is ended.
 */
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "cli/Command.h"
#include "cli/Json.h"
#include "core/processes/RunningApplications.h"

namespace mm::cli {

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: mac-manager-cli processes [--json]\n"
                 "       mac-manager-cli processes quit PID... --yes\n");
    return 2;
}

// Each call takes a new snapshot of the workspace; process numbers from an earlier listing may
// have gone since.
std::vector<TaskManagerInfoRef> applications() {
    return newApplicationRows(platform::workspace().runningApplications(), {}, platform::hostStatistics());
}

int list(bool json) {
    const auto rows = applications();
    if (!json) {
        // Text columns are process number, memory and name; the memory goes through double and
        // prints without decimals.
        for (const auto& row : rows)
            std::printf("%d\t%.0f\t%s\n", row->pID, double(row->memSize), row->name.c_str());
        return 0;
    }
    JsonWriter out(stdout);
    out.beginObject();
    out.key("applications");
    out.beginArray();
    for (const auto& row : rows) {
        out.beginObject();
        out.field("name", row->name);
        // The casts here and below name one JsonWriter::value() overload exactly, whatever integer
        // types the row uses.
        out.field("pid", static_cast<int64_t>(row->pID));
        out.field("memSize", static_cast<uint64_t>(row->memSize));
        out.endObject();
    }
    out.endArray();
    out.endObject();
    out.finishLine();
    return 0;
}

// Ends the listed applications among `pids`; a number that is not a running application is refused.
int quit(const std::vector<int32_t>& pids) {
    // Taken once for the whole run, so the requested numbers are all matched against the same
    // rows.
    const auto rows = applications();
    int status = 0;
    for (int32_t pid : pids) {
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r->pID == pid; });
        if (row == rows.end()) {
            std::fprintf(stderr, "mac-manager-cli: %d: not a running application\n", pid);
            status = 1;
            // An unknown number is reported and skipped, and the remaining ones are still handled.
            continue;
        }
        const auto outcome = forceQuit(**row, runAndWait, platform::hostStatistics());
        // StillRunning is the one outcome that counts as failure here.
        if (outcome == QuitOutcome::StillRunning) {
            std::fprintf(stderr, "mac-manager-cli: %d: could not be ended\n", pid);
            status = 1;
        }
    }
    return status;
}

}  // namespace

// processes [--json] | processes quit PID... --yes: the running applications, and ending them.
int runProcesses(const Arguments& args) {
    if (args.empty()) return list(false);
    if (args.size() == 1 && args[0] == "--json") return list(true);
    if (args[0] != "quit") return usage();
    std::vector<int32_t> pids;
    bool confirmed = false;
    for (size_t i = 1; i < args.size(); ++i) {
        // May stand anywhere after quit, before, between or after the numbers.
        if (args[i] == "--yes") {
            confirmed = true;
            continue;
        }
        char* end = nullptr;
        const long pid = std::strtol(args[i].c_str(), &end, 10);
        // strtol gives 0 for empty text, so the pid <= 0 test refuses that too, while 12x fails on
        // the leftover x. The upper limit makes the narrowing below lossless.
        if (*end != '\0' || pid <= 0 || pid > INT32_MAX) return usage();
        pids.push_back(static_cast<int32_t>(pid));
    }
    if (pids.empty()) return usage();
    // Checked after parsing, so malformed numbers get the usage text and a correct but unconfirmed
    // request gets this message.
    if (!confirmed) {
        std::fprintf(stderr, "mac-manager-cli: processes quit ends applications without saving; add --yes\n");
        return 2;
    }
    return quit(pids);
}

}  // namespace mm::cli
