#include <cstdio>
#include <cstring>
#include <string_view>

#include "cli/Command.h"

namespace {

struct Entry {
    const char* name;
    int (*run)(const mm::cli::Arguments&);
    const char* usage;
};

const Entry kCommands[] = {
    {"tree-size", mm::cli::runTreeSize, "tree-size [--json] PATH..."},
    {"junk", mm::cli::runJunk, "junk scan [--json] | junk clean --yes"},
    {"tree", mm::cli::runTree, "tree PATH [--json] [--depth N]"},
    {"duplicates", mm::cli::runDuplicates, "duplicates PATH [--json] [--no-hidden] [--no-system]"},
    {"processes", mm::cli::runProcesses, "processes [--json] | processes quit PID... --yes"},
    {"login-items", mm::cli::runLoginItems, "login-items list [--json] | add PATH... | remove PATH..."},
    {"browser", mm::cli::runBrowser, "browser scan [--json] | browser clean --yes [--browser NAME]... [--item KEY]..."},
    {"monitor", mm::cli::runMonitor, "monitor [--samples N] [--interval SECONDS] [--json]"},
    {"volume", mm::cli::runVolume, "volume [get | set V]"},
};

int usage() {
    std::fprintf(stderr, "usage: mac-manager-cli COMMAND [ARGS]\n");
    for (const auto& entry : kCommands) std::fprintf(stderr, "  %s\n", entry.usage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    for (const auto& entry : kCommands) {
        if (std::strcmp(argv[1], entry.name) == 0)
            return entry.run(mm::cli::Arguments(argv + 2, argv + argc));
    }
    return usage();
}
