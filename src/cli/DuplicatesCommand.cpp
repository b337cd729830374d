// duplicates PATH [--json] [--no-hidden] [--no-system]: the duplicate finder from a terminal. Searches
// with the size limit 0 and prints the groups in the order the screen shows them (bundle groups first).
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <future>

#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/Json.h"
#include "core/common/CommUti.h"
#include "core/common/Job.h"
#include "core/duplicates/DuplicateFilesOpt.h"

namespace mm::cli {

namespace {

constexpr const char* kUsage =
    "usage: mac-manager-cli duplicates PATH [--json] [--no-hidden] [--no-system]\n";

struct Options {
    std::string path;
    bool json = false;
    _SEARCH_OPTION search;
};

bool parse(const Arguments& args, Options& options) {
    for (const std::string& arg : args) {
        if (arg == "--json") {
            options.json = true;
        } else if (arg == "--no-hidden") {
            options.search.searchHiddenFile = false;
        } else if (arg == "--no-system") {
            options.search.searchSystemDirectory = false;
        } else if (!arg.empty() && arg[0] == '-') {
            return false;
        } else if (options.path.empty()) {
            options.path = arg;
        } else {
            return false;
        }
    }
    return !options.path.empty();
}

// Runs the search as a job and waits for its end; on a terminal, shows the progress and the path being
// examined every tenth of a second meanwhile. Returns the ended search, and the folders it could not read.
std::shared_ptr<DuplicateFilesOpt> search(const Options& options,
                                          std::vector<getFileList::Unreadable>& unreadable) {
    auto facade = std::make_shared<DuplicateFilesOpt>();
    facade->setSearchOption(options.search);
    std::promise<void> ended;
    std::future<void> end = ended.get_future();
    Job job;
    job.start([facade, &ended, path = options.path](std::stop_token stop) {
        std::stop_callback forward(stop, [&] { facade->stopSearch(); });
        facade->beginSearchAtPath(path, 0);
        ended.set_value();
    });
    if (::isatty(STDERR_FILENO) == 1) {
        while (end.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
            std::fprintf(stderr, "duplicates: %llu%% %s\n",
                         static_cast<unsigned long long>(facade->getProgress()),
                         facade->getCurrentSearchFile().c_str());
        }
    }
    job.join();
    unreadable = facade->unreadableFolders();
    return facade;
}

// The groups are printed as the search hands them over, one at a time: a result tree of every copy
// would cost several times the search itself on a large tree.
void printJson(DuplicateFilesOpt& facade) {
    JsonWriter json(stdout);
    json.beginObject();
    json.key("root");
    json.beginObject();
    json.field("name", "Root");
    json.key("children");
    json.beginArray();
    facade.forEachDuplicateGroup([&](const DuplicateGroup& group) {
        json.beginObject();
        json.field("name", group.name);
        json.field("extendName", group.extendName);
        json.field("fileSize", group.fileSize);
        json.key("children");
        json.beginArray();
        for (const DuplicateGroup::Copy& copy : group.copies) {
            json.beginObject();
            json.field("name", copy.path);
            json.field("fileSize", copy.size);
            json.endObject();
        }
        json.endArray();
        json.endObject();
    });
    json.endArray();
    json.endObject();
    json.endObject();
    json.finishLine();
}

void printText(DuplicateFilesOpt& facade) {
    size_t groups = 0;
    size_t copies = 0;
    facade.forEachDuplicateGroup([&](const DuplicateGroup& group) {
        std::printf("%s [%s] %s\n", group.name.c_str(), group.extendName.c_str(),
                    CommUti::convertVolSpace(group.fileSize).c_str());
        for (const DuplicateGroup::Copy& copy : group.copies) std::printf("  %s\n", copy.path.c_str());
        ++groups;
        copies += group.copies.size();
    });
    std::printf("%zu groups, %zu files\n", groups, copies);
}

}  // namespace

int runDuplicates(const Arguments& args) {
    Options options;
    if (!parse(args, options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    struct stat info {};
    const int notFolder = stat(options.path.c_str(), &info) != 0 ? errno
                          : S_ISDIR(info.st_mode)                ? 0
                                                                 : ENOTDIR;
    if (notFolder != 0) {
        reportPathError(options.path, notFolder);
        return kExitTrouble;
    }
    std::vector<getFileList::Unreadable> unreadable;
    const auto facade = search(options, unreadable);
    if (options.json) {
        printJson(*facade);
    } else {
        printText(*facade);
    }
    // As du does: the groups found are printed, what could not be read is named, and the status tells.
    for (const auto& folder : unreadable) reportPathError(folder.path, folder.error);
    return unreadable.empty() ? 0 : kExitTrouble;
}

}  // namespace mm::cli
