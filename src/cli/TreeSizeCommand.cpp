// tree-size [--json] PATH...: the logical size of each path's whole tree, links not followed, as the
// junk scanner measures its items. A folder that cannot be read is reported and counts 0; the sizes of
// everything else are still printed, and the exit status tells that something was left out.
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <mutex>
#include <vector>

#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/Json.h"
#include "core/common/CommUti.h"
#include "platform/DirectoryReader.h"

namespace mm::cli {

namespace {

struct Measured {
    std::string path;
    uint64_t bytes = 0;
};

// Sums the logical length of every entry that is not a folder, at every depth. The walk is shared out
// between threads: each adds to a total of its own, and the reports of unreadable folders take turns.
class TreeSum final : public platform::WalkVisitor {
  public:
    explicit TreeSum(unsigned threads) : totals_(threads) {}

    platform::Descend visit(const platform::WalkFolder& folder, const platform::WalkEntry& entry) override {
        if (entry.stat.isFolder()) return {.enter = true};
        totals_[folder.worker].bytes += entry.stat.size;
        return {};
    }
    void unreadable(const std::string& path, int error, void*) override {
        std::lock_guard guard(reportLock_);
        reportPathError(path, error);
        complete_ = false;
    }

    uint64_t bytes() const {
        uint64_t all = 0;
        for (const auto& t : totals_) all += t.bytes;
        return all;
    }
    bool complete() const { return complete_; }

  private:
    struct alignas(64) Total {
        uint64_t bytes = 0;
    };
    std::vector<Total> totals_;
    std::mutex reportLock_;
    bool complete_ = true;
};

// The size of `path`'s tree; false when something in it (or the path itself) could not be read.
bool measure(const std::string& path, uint64_t& bytes) {
    platform::WalkPolicy policy;
    policy.followRootLink = false;  // a link given is measured as the link it is
    policy.statFolders = false;
    policy.folderStatus = false;
    policy.entryMountsAndBirth = false;
    policy.threads = platform::directoryReader().availableProcessors();
    TreeSum sum(policy.threads);
    const auto& reader = platform::directoryReader();
    const platform::WalkResult walked = reader.walk(path, policy, sum);
    bytes = sum.bytes();
    if (walked.rootEntered) return sum.complete();
    if (walked.error == ENOTDIR || walked.error == ELOOP) {
        if (const auto entry = reader.statPath(path, false)) {
            bytes = entry->size;
            return true;
        }
    }
    reportPathError(path, walked.error);
    return false;
}

}  // namespace

int runTreeSize(const Arguments& args) {
    bool json = false;
    std::vector<std::string> paths;
    bool optionsDone = false;
    for (const auto& arg : args) {
        if (!optionsDone && arg == "--json") {
            json = true;
        } else if (!optionsDone && arg == "--") {
            optionsDone = true;
        } else {
            paths.push_back(arg);
        }
    }
    if (paths.empty())
        return usageError("tree-size needs a PATH", "usage: mac-manager-cli tree-size [--json] PATH...\n");

    int status = kExitDone;
    const bool showProgress = ::isatty(STDERR_FILENO) == 1;
    std::vector<Measured> results;
    for (const auto& path : paths) {
        if (showProgress) std::fprintf(stderr, "measuring %s\n", path.c_str());
        Measured measured{path, 0};
        if (!measure(path, measured.bytes)) status = kExitTrouble;
        results.push_back(std::move(measured));
    }

    if (!json) {
        for (const auto& r : results) std::printf("%" PRIu64 "\t%s\n", r.bytes, r.path.c_str());
        return status;
    }
    JsonWriter out(stdout);
    out.beginObject();
    out.key("sizes");
    out.beginArray();
    for (const auto& r : results) {
        out.beginObject();
        out.field("path", r.path);
        out.field("bytes", r.bytes);
        out.field("text", CommUti::convertVolSpace(r.bytes));
        out.endObject();
    }
    out.endArray();
    out.endObject();
    out.finishLine();
    return status;
}

}  // namespace mm::cli
