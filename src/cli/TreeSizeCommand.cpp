#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "cli/Command.h"
#include "cli/Json.h"
#include "core/common/CommUti.h"

namespace mm::cli {

namespace {

struct Measured {
    std::string path;
    uint64_t bytes = 0;
};

}  // namespace

// tree-size [--json] PATH...: the logical size of each path's whole tree, links not followed.
int runTreeSize(const Arguments& args) {
    bool json = false;
    std::vector<std::string> paths;
    bool optionsDone = false;
    for (const auto& arg : args) {
        if (!optionsDone && arg == "--json") {
            json = true;
        } else if (!optionsDone && arg == "--") {
            optionsDone = true;
        } else if (!optionsDone && arg.starts_with("-") && arg.size() > 1) {
            std::fprintf(stderr, "tree-size: unknown option %s\n", arg.c_str());
            return 2;
        } else {
            paths.push_back(arg);
        }
    }
    if (paths.empty()) {
        std::fprintf(stderr, "usage: mac-manager-cli tree-size [--json] PATH...\n");
        return 2;
    }

    int status = 0;
    const bool showProgress = ::isatty(STDERR_FILENO) == 1;
    std::vector<Measured> results;
    for (const auto& path : paths) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) {
            std::fprintf(stderr, "tree-size: %s: %s\n", path.c_str(), std::strerror(errno));
            status = 1;
        }
        if (showProgress) std::fprintf(stderr, "measuring %s\n", path.c_str());
        results.push_back({path, CommUti::sizeOfFileRef(path)});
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
