// browser scan [--json] / browser clean --yes [--browser NAME]... [--item KEY]...: the browser privacy
// cleaner from a terminal, on the same catalogue and clean as the screen (MM_ROOT, HOME and USER decide
// where it looks).
#include <algorithm>
#include <cstdio>

#include "cli/Command.h"
#include "cli/Json.h"
#include "core/browser/BrowserCatalogue.h"
#include "core/browser/BrowserClean.h"
#include "core/browser/BrowserFiles.h"
#include "core/browser/BrowserSelection.h"
#include "core/browser/RunningBrowsers.h"
#include "core/browser/Texts.h"
#include "platform/Workspace.h"

namespace mm::cli {

namespace {

constexpr const char* kUsage =
    "usage: mac-manager-cli browser scan [--json] | browser clean --yes [--browser NAME]... [--item KEY]...\n";

int usageError() {
    std::fputs(kUsage, stderr);
    return 2;
}

// Sizes are written as the text the catalogue holds, not as byte counts, and each path is the
// item's template after filledTemplate has filled it in. The key field carries item->name, the
// same string that clean compares with --item.
void printJson(const std::vector<BrowerObjRef>& browsers) {
    JsonWriter json(stdout);
    json.beginObject();
    json.key("browsers");
    json.beginArray();
    for (const auto& b : browsers) {
        json.beginObject();
        json.field("name", b->name);
        json.field("isSelect", b->isSelect);
        json.key("items");
        json.beginArray();
        for (const auto& item : b->chrArr) {
            json.beginObject();
            json.field("key", item->name);
            json.field("title", itemTitle(item->name));
            json.field("size", item->size);
            json.field("path", filledTemplate(item->urlStr));
            json.endObject();
        }
        json.endArray();
        json.endObject();
    }
    json.endArray();
    json.endObject();
    json.finishLine();
}

// The marks show the selection the catalogue came with, since scan never calls tick.
void printText(const std::vector<BrowerObjRef>& browsers) {
    for (const auto& b : browsers) {
        std::printf("%s\n", b->name.c_str());
        for (const auto& item : b->chrArr)
            std::printf("\t%s\t%s\t%s\n", item->isSelect ? "[x]" : "[ ]", itemTitle(item->name).c_str(),
                        item->size.c_str());
    }
}

int scan(const Arguments& args) {
    bool json = false;
    for (const auto& arg : args) {
        // An unknown argument ends the command before the catalogue is built, so a mistyped option
        // costs no scan.
        if (arg != "--json") return usageError();
        json = true;
    }
    const auto browsers = BrowserCatalogue().getBrowserArr();
    json ? printJson(browsers) : printText(browsers);
    return 0;
}

bool contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Ticks what was named (everything when nothing was).
void tick(const std::vector<BrowerObjRef>& browsers, const std::vector<std::string>& names,
          const std::vector<std::string>& keys) {
    // Both filters must pass, and an empty filter passes everything. With --browser A --item k,
    // only k under A is ticked; with --item k alone, k is ticked under every browser that has it.
    // The catalogue's own ticks are overwritten either way.
    for (const auto& b : browsers) {
        for (const auto& item : b->chrArr) {
            const bool chosen = (names.empty() || contains(names, b->name)) && (keys.empty() || contains(keys, item->name));
            item->isSelect = chosen ? 1 : 0;
        }
        // Computed after the item loop because the state is taken from the browser object with its
        // new ticks; clean later skips a browser whose state is 0.
        b->isSelect = browserStateFor(*b);
    }
}

// Sizes are display text, so an emptied item is recognised by its wording: either the
// cleaned-count text or "0 byte".
bool isZero(const std::string& text) {
    return text == browsertexts::kCleanedCount || text == "0 byte";
}

// Nothing is cleaned until the arguments are parsed, --yes is seen, the ticks are set and the
// running check has passed. Returns 2 for a wrong command line, and 1 when a browser blocks the
// clean, Safari is skipped or an item still reports something left.
int clean(const Arguments& args) {
    bool confirmed = false;
    std::vector<std::string> names;
    std::vector<std::string> keys;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--yes") {
            // A value must follow the option; a trailing --browser or --item fails this test and
            // falls through to the usage error. Repeating an option adds to its list.
            confirmed = true;
        } else if ((args[i] == "--browser" || args[i] == "--item") && i + 1 < args.size()) {
            auto& list = args[i] == "--browser" ? names : keys;
            list.push_back(args[i + 1]);
            ++i;
        } else {
            return usageError();
        }
    }
    if (!confirmed) {
        std::fputs("browser clean empties the chosen histories and removes the chosen files; confirm with --yes\n",
                   stderr);
        return usageError();
    }
    const auto browsers = BrowserCatalogue().getBrowserArr();
    // The ticks must be in place first, because the running check below is given these same
    // browser objects.
    tick(browsers, names, keys);
    const auto running = runningBrowsersForClean(platform::workspace().runningApplications(), browsers);
    if (!running.empty()) {
        std::fprintf(stderr, "mac-manager-cli: browser clean: %s\n", running.message().c_str());
        return 1;
    }
    const bool safariWritable = safariFolderWritable();
    bool allGone = true;
    for (const auto& b : browsers) {
        if (b->isSelect == 0) continue;
        // Matches any browser whose name contains the Safari text. Skipping it still lets the
        // other browsers be cleaned, but the exit status becomes 1.
        if (!safariWritable && b->name.find(browsertexts::kSafari) != std::string::npos) {
            std::fprintf(stderr, "mac-manager-cli: %s: the Safari folder cannot be written; skipped\n",
                         b->name.c_str());
            allGone = false;
            continue;
        }
        for (const auto& item : b->chrArr) {
            if (item->isSelect == 0) continue;
            const auto after = cleanItem(*item);
            // An empty result leaves the old size in place, and that is what gets printed; it does
            // not count against allGone. A result that isZero does not accept makes allGone false,
            // and it stays false for the rest of the run.
            if (after) item->size = *after;
            allGone = allGone && (!after || isZero(*after));
            std::printf("%s\t%s\t%s\n", b->name.c_str(), item->name.c_str(), item->size.c_str());
        }
    }
    return allGone ? 0 : 1;
}

}  // namespace

int runBrowser(const Arguments& args) {
    if (!args.empty() && args[0] == "scan") return scan(Arguments(args.begin() + 1, args.end()));
    if (!args.empty() && args[0] == "clean") return clean(Arguments(args.begin() + 1, args.end()));
    return usageError();
}

}  // namespace mm::cli
