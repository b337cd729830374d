/*
 * Erases the given paths and reports a result for each outcome. runShred() parses the options,
 * puts the paths in a ShredList, lets ShredRun erase the marked entries and then collects the
 * outcomes with finishRun(). The erase reports its end through the main queue, so ShredRun
 * installs a queue and drains it on the calling thread until then. Without --yes, or with an
 * unusable argument, it returns 2 before the list is built.
 */
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "cli/Command.h"
#include "cli/Json.h"
#include "core/common/Dispatch.h"
#include "core/shredder/EraseMethods.h"
#include "core/shredder/RemoveFileAndFolder.h"
#include "core/shredder/ShredList.h"

namespace mm::cli {

namespace {

int usage() {
    std::fprintf(stderr, "usage: mac-manager-cli shred [--method 0-7] [--json] --yes PATH...\n");
    return 2;
}

// Runs the erase runner over the marked entries and waits (on the main queue it delivers to) for its end.
class ShredRun final : public RemoveFileAndFolderDelegate {
  public:
    // Ends the loop in run(); the entries passed along are not needed, as the results are read
    // from the ShredList.
    void removeObjEnd(const std::vector<FileObj>&) override { ended_ = true; }

    // Good for one run per object, because ended_ is not reset.
    void run(const std::vector<FileObj>& chosen, int passes) {
        auto queue = std::make_shared<dispatch::ManualQueue>();
        dispatch::installMainQueue(queue);
        {
            // The inner block destroys the runner before the main queue is taken away below, so
            // the queue is still installed while the runner shuts down.
            RemoveFileAndFolder runner;
            // Set before the start, since removeObjEnd() is what lets the loop finish.
            runner.delegate = this;
            runner.setPasses(passes);
            runner.benginToTraskWithChosen(chosen);
            while (!ended_) {
                queue->waitForTask(std::chrono::seconds(60));
                queue->drain();
            }
        }
        dispatch::installMainQueue(nullptr);
    }

  private:
    bool ended_ = false;
};

}  // namespace

// shred [--method 0-7] [--json] --yes PATH...: erases the paths as the shredder screen does.
int runShred(const Arguments& args) {
    // -1 means no method was given, which has to stay distinct from the valid method 0.
    int method = -1;
    bool json = false, confirmed = false;
    std::vector<std::string> paths;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--json") {
            json = true;
        } else if (args[i] == "--yes") {
            confirmed = true;
        } else if (args[i] == "--method" && i + 1 < args.size()) {
            char* end = nullptr;
            const long value = std::strtol(args[++i].c_str(), &end, 10);
            if (*end != '\0' || value < 0 || value > 7) return usage();
            method = static_cast<int>(value);
        } else if (args[i].starts_with("-") && args[i] != "-") {
            // A lone - is taken as a path, but other words with a leading dash end here; a file
            // named -x has to be given as ./-x.
            std::fprintf(stderr, "mac-manager-cli: shred: unknown option %s\n", args[i].c_str());
            return 2;
        } else {
            paths.push_back(args[i]);
        }
    }
    if (paths.empty()) return usage();
    if (!confirmed) {
        std::fprintf(stderr, "mac-manager-cli: shred destroys the files for good; add --yes\n");
        return 2;
    }
    ShredList list;
    // This answer refuses the whole request: nothing is erased, even if other paths were given.
    if (list.addPaths(paths) == ShredList::Added::Ntfs) {
        std::fprintf(stderr, "mac-manager-cli: %s: on an NTFS volume, which cannot be erased here\n",
                     paths[0].c_str());
        return 1;
    }
    ShredRun run;
    // With no --method the pass count handed over is 0; otherwise passesOfMethod() translates the
    // number.
    run.run(list.markedEntries(), method >= 0 ? passesOfMethod(method) : 0);
    const auto outcomes = list.finishRun();
    // Starts false for an empty result, so a run without outcomes is not reported as success.
    bool allErased = !outcomes.empty();
    // Success is recognised by the text itself, so this literal must match the one the list puts
    // in failStr.
    for (const auto& item : outcomes) allErased = allErased && item.failStr == "Erased";
    if (json) {
        JsonWriter out(stdout);
        out.beginObject();
        out.key("items");
        out.beginArray();
        for (const auto& item : outcomes) {
            out.beginObject();
            out.field("path", item.url);
            out.field("result", item.failStr);
            out.endObject();
        }
        out.endArray();
        out.endObject();
        out.finishLine();
    } else {
        for (const auto& item : outcomes) std::printf("%s\t%s\n", item.failStr.c_str(), item.url.c_str());
    }
    // The count is compared too: three paths with two outcomes, both erased, still give 1.
    return allErased && outcomes.size() == paths.size() ? 0 : 1;
}

}  // namespace mm::cli
