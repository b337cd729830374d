// junk scan [--json] / junk clean --yes: the junk cleaner from a terminal, on the real scan (MM_ROOT,
// HOME and USER decide where it looks).
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <thread>

#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/Json.h"
#include "core/common/CommUti.h"
#include "core/common/Dispatch.h"
#include "core/common/Job.h"
#include "core/junk/FastCleanScanFile.h"
#include "core/junk/JunkCleaner.h"
#include "core/junk/Texts.h"

namespace mm::cli {

namespace {

constexpr const char* kUsage = "usage: mac-manager-cli junk scan [--json] | junk clean --yes\n";

// Reports each finished category on standard error while the scan runs on its own thread.
class ProgressPrinter final : public FastCleanScanFileDelegate {
  public:
    // Categories count from 0 and stand for a fifth each: index 0 prints 20%, index 4 prints 100%.
    void getProgress(int index) override { std::fprintf(stderr, "junk scan: %d%%\n", 20 * index + 20); }
    const dispatch::Receiver& receiver() const override { return receiver_; }

  private:
    dispatch::Receiver receiver_;
};

// Runs the scan as a Job while this thread plays the main queue, draining it until the completion
// callback sets done. The callbacks capture locals by reference, so the function must not return
// before the job is joined.
std::vector<TCTreeNodeRef> scanWithProgress() {
    auto queue = std::make_shared<dispatch::ManualQueue>();
    // Installed before the scan starts, so that callbacks meant for the main queue have somewhere
    // to go.
    dispatch::installMainQueue(queue);
    ProgressPrinter printer;
    auto& scanner = FastCleanScanFile::shareInstall();
    const bool showProgress = ::isatty(STDERR_FILENO) == 1;
    // Without a terminal on standard error no delegate is set, which keeps progress lines out of
    // logs and pipes.
    scanner.setDelegate(showProgress ? &printer : nullptr);
    std::vector<TCTreeNodeRef> categories;
    bool done = false;
    Job scan;
    scan.start([&](std::stop_token) { categories = scanner.beginScan(); }, printer.receiver(),
               [&] { done = true; });
    while (!done) {
        // The timeout just bounds one wait; if done is still false afterwards, the loop waits
        // again.
        queue->waitForTask(std::chrono::seconds(60));
        queue->drain();
    }
    scan.join();
    // The printer is a local of this function, so the scanner must drop its pointer before the
    // return.
    scanner.setDelegate(nullptr);
    dispatch::installMainQueue(nullptr);
    return categories;
}

// Writes one object per category with its items nested inside. The sizes are strings, as in the
// text output, and not byte counts a reader could add up.
void printJson(const std::vector<TCTreeNodeRef>& categories) {
    JsonWriter json(stdout);
    json.beginObject();
    json.key("categories");
    json.beginArray();
    for (size_t i = 0; i < categories.size(); ++i) {
        const TCTreeNode& category = *categories[i];
        json.beginObject();
        json.field("index", static_cast<int>(i));
        json.field("title", category.title);
        json.field("size", category.size);
        json.key("items");
        json.beginArray();
        for (const auto& item : category.detailChildren) {
            json.beginObject();
            json.field("path", item->path);
            json.field("title", item->title);
            json.field("size", item->size);
            // The raw state goes out here, whereas the text output reduces it to [x] for 1 and [ ]
            // for any other value.
            json.field("selectState", item->selectState);
            json.endObject();
        }
        json.endArray();
        json.endObject();
    }
    json.endArray();
    json.endObject();
    json.finishLine();
}

void printText(const std::vector<TCTreeNodeRef>& categories) {
    for (size_t i = 0; i < categories.size(); ++i) {
        const TCTreeNode& category = *categories[i];
        std::printf("%zu\t%s\t%s\t%zu\n", i, category.title.c_str(), category.size.c_str(),
                    category.detailChildren.size());
        // Item lines start with a tab, which sets them apart from category lines. The path is
        // quoted, so a tab or newline in a file name cannot split the line.
        for (const auto& item : category.detailChildren) {
            std::printf("\t%s\t%s\t%s\n", item->selectState == 1 ? "[x]" : "[ ]", item->size.c_str(),
                        jsonQuoted(item->path).c_str());
        }
    }
}

// Arguments are checked before the scan starts, so a typing mistake costs no waiting. Repeating
// --json is harmless.
int scan(const Arguments& args) {
    bool json = false;
    for (const auto& arg : args) {
        if (arg != "--json") return usageError("junk scan takes only --json", kUsage);
        json = true;
    }
    const auto categories = scanWithProgress();
    json ? printJson(categories) : printText(categories);
    return 0;
}

// Accepts exactly one argument, --yes; an extra word, even a second --yes, is refused before
// anything is scanned or removed.
int clean(const Arguments& args) {
    if (args != Arguments{"--yes"})
        return usageError("junk clean removes the junk selected by default; confirm with --yes", kUsage);
    // Cleaning works from a new scan and not from an earlier junk scan, so its selection may
    // differ from what that command listed.
    const auto categories = scanWithProgress();
    const CleanResult result = cleanSelectedItems(categories);
    for (const auto& path : result.removed) std::printf("removed\t%s\n", jsonQuoted(path).c_str());
    for (const auto& path : result.failed) std::printf("not removed\t%s\n", jsonQuoted(path).c_str());
    const std::string cleaned = CommUti::convertVolSpace(static_cast<uint64_t>(result.cleanTotalSize));
    std::printf(junktexts::kCleanedFormat, cleaned.c_str());
    std::printf("\n");
    // One failed path is enough for the trouble status, even when others were removed; an empty
    // failed list gives success, also when nothing was removed.
    return result.failed.empty() ? kExitDone : kExitTrouble;
}

}  // namespace

// The subcommand word is cut off, so scan() and clean() see just their own options.
int runJunk(const Arguments& args) {
    if (!args.empty() && args[0] == "scan") return scan(Arguments(args.begin() + 1, args.end()));
    if (!args.empty() && args[0] == "clean") return clean(Arguments(args.begin() + 1, args.end()));
    // The empty case is tested first because the other message reads args[0].
    return usageError(args.empty() ? "junk needs scan or clean" : "unknown junk command '" + args[0] + "'",
                      kUsage);
}

}  // namespace mm::cli
