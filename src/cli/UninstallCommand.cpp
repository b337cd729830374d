// uninstall list [--group apps|widgets|plugins] [--json] / uninstall related BUNDLE [--json] /
// uninstall remove BUNDLE... --yes: the application uninstaller from a terminal, on the same engine as
// the screen (MM_ROOT, HOME and USER decide where it looks).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "cli/Command.h"
#include "cli/Json.h"
#include "core/common/Dispatch.h"
#include "core/uninstall/BundleInfo.h"
#include "core/uninstall/BundleScan.h"
#include "core/uninstall/RelatedAppFilesScanner.h"
#include "core/uninstall/RelatedFilesRemoval.h"
#include "core/uninstall/RemovalProgress.h"
#include "platform/DirectoryReader.h"

namespace mm::cli {

namespace {

constexpr const char* kUsage =
    "usage: mac-manager-cli uninstall list [--group apps|widgets|plugins] [--json]\n"
    "       mac-manager-cli uninstall related BUNDLE [--json]\n"
    "       mac-manager-cli uninstall remove BUNDLE... --yes\n";

// Prints the same three-line usage for a mistake in whichever subcommand, so it takes no message.
// Callers return its 2 straight through as the exit status, which keeps wrong arguments apart from
// 1, used when a bundle is refused or an item could not be removed.
int usageError() {
    std::fputs(kUsage, stderr);
    return 2;
}

// Serves both list and related; withIdentity picks the fields. Without it the position in items
// matters, because the first entry gets special treatment, so the vector has to arrive in the
// scanner's order.
void printItemsJson(const std::vector<AMAppItemRef>& items, bool withIdentity) {
    JsonWriter json(stdout);
    json.beginObject();
    json.key("items");
    json.beginArray();
    for (size_t i = 0; i < items.size(); ++i) {
        const AMAppItem& item = *items[i];
        json.beginObject();
        json.field("name", item.name);
        json.field("path", item.path);
        if (withIdentity) {
            json.key("bundleID");
            // An absent identifier or version is written as null and not left out, so a reader of
            // the JSON finds the same keys in each listed bundle.
            item.bundleID ? json.value(*item.bundleID) : json.null();
            json.key("bundleVersion");
            item.bundleVersion ? json.value(*item.bundleVersion) : json.null();
            json.field("isSystemApp", item.isSystemApp);
            json.field("size", item.size);
        } else {
            json.field("size", item.size);
            // The first item is ticked even when it is a loose match; later ones only when they
            // are not. related and remove repeat this test, and the three must agree or the output
            // would promise a different selection from the one deleted.
            json.field("ticked", i == 0 || !item.isLooseMatch);
        }
        json.endObject();
    }
    json.endArray();
    json.endObject();
    json.finishLine();
}

// Parses the arguments completely before scanning. Without --group the applications are listed,
// and when the option is repeated the last one wins.
int list(const Arguments& args) {
    int group = kApplications;
    bool json = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--json") {
            // The bounds test lets a trailing --group fall through to the usage error instead of
            // reading past the end.
            json = true;
        } else if (args[i] == "--group" && i + 1 < args.size()) {
            const std::string& name = args[++i];
            if (name == "apps") {
                group = kApplications;
            } else if (name == "widgets") {
                group = kWidgets;
            } else if (name == "plugins") {
                group = kPlugins;
            } else {
                return usageError();
            }
        } else {
            return usageError();
        }
    }
    std::vector<AMAppItemRef> items;
    // Each item gets its size text before it is stored, so both output forms below can print it.
    // The vector is read as soon as scanGroup returns, so the callback must have run for the whole
    // group by then.
    scanGroup(group, [&](AMAppItemRef item) {
        item->size = RelatedAppFilesScanner::getFileSizeItem(item->path);
        items.push_back(std::move(item));
    });
    if (json) {
        printItemsJson(items, true);
        return 0;
    }
    for (const auto& item : items) {
        // The path is quoted as a JSON string because a file name may hold a tab or a line break,
        // which would otherwise split the tab-separated row. A missing version prints as "-" to
        // keep the number of columns fixed.
        std::printf("%s\t%s\t%s\t%s\n", item->name.c_str(), item->size.c_str(),
                    item->bundleVersion.value_or("-").c_str(), jsonQuoted(item->path).c_str());
    }
    return 0;
}

// A path the uninstaller may expand: a folder (not a link) named like a bundle of one of its groups.
bool isBundle(const std::string& path) {
    const auto st = platform::directoryReader().statPath(path, false);
    if (!st) {
        // errno can be 0 here, and strerror would then describe success, so ENOENT stands in for
        // it.
        std::fprintf(stderr, "mac-manager-cli: %s: %s\n", path.c_str(),
                     std::strerror(errno ? errno : ENOENT));
        return false;
    }
    const std::string extension(pathExtension(path));
    bool named = extension == kWidgetExtension;
    for (const char* known : kPluginExtensions) named = named || extension == known;
    // Both conditions are needed: a plain file may carry a bundle's extension, and a link to a
    // bundle fails isFolder because the path was looked up without following links.
    if (!st->isFolder() || !named) {
        std::fprintf(stderr, "mac-manager-cli: %s: not an application, widget or plug-in bundle\n",
                     path.c_str());
        return false;
    }
    return true;
}

// Takes exactly one bundle. A second path, an empty argument or an unknown option ends in the
// usage text before the disk is looked at.
int related(const Arguments& args) {
    std::string bundle;
    bool json = false;
    for (const auto& arg : args) {
        if (arg == "--json") {
            json = true;
        } else if (bundle.empty() && !arg.empty() && arg[0] != '-') {
            bundle = arg;
        } else {
            return usageError();
        }
    }
    if (bundle.empty()) return usageError();
    if (!isBundle(bundle)) return 1;
    const auto items = RelatedAppFilesScanner::relatedFilesToApplicationAtPath(bundle);
    if (json) {
        printItemsJson(items, false);
        return 0;
    }
    for (size_t i = 0; i < items.size(); ++i) {
        // With three items that are loose, loose and exact, the marks come out as [x], [ ], [x]:
        // position 0 wins over its looseness.
        const bool ticked = i == 0 || !items[i]->isLooseMatch;
        std::printf("%s\t%s\t%s\n", ticked ? "[x]" : "[ ]", items[i]->size.c_str(),
                    jsonQuoted(items[i]->path).c_str());
    }
    return 0;
}

// Removes the items on the removal job and waits for its end on a manual main queue.
RemovalProgress removeItems(const std::vector<AMAppItemRef>& items) {
    auto queue = std::make_shared<dispatch::ManualQueue>();
    // Installed before the job starts, so that what the job posts to the main queue lands here and
    // runs on this thread inside drain(). That is why progress and ended are plain locals without
    // a lock.
    dispatch::installMainQueue(queue);
    RemovalProgress progress(static_cast<int>(items.size()));
    bool ended = false;
    {
        // The inner scope destroys the removal and then its receiver while the queue is still
        // installed and while the locals captured by reference still exist.
        dispatch::Receiver receiver;
        RelatedFilesRemoval removal;
        removal.executeDelete(
            items, receiver,
            [&](const AMAppItemRef& item, bool removed) {
                progress.record(item, removed);
                std::printf("%s\t%s\n", removed ? "removed" : "not removed", jsonQuoted(item->path).c_str());
            },
            [&] { ended = true; });
        // Each pass waits up to 200 ms for work and then runs what has arrived. Only the end
        // callback stops the loop, so it must come even when items failed.
        while (!ended) {
            queue->waitForTask(std::chrono::milliseconds(200));
            queue->drain();
        }
    }
    dispatch::installMainQueue(nullptr);
    // Runs after the loop, when no more reports can arrive, so that items the job never reported
    // are accounted for in the final message and status.
    progress.markUnreported(items);
    return progress;
}

int remove(const Arguments& args) {
    std::vector<std::string> bundles;
    bool yes = false;
    for (const auto& arg : args) {
        if (arg == "--yes") {
            yes = true;
        } else if (!arg.empty() && arg[0] != '-') {
            bundles.push_back(arg);
        } else {
            return usageError();
        }
    }
    if (bundles.empty()) return usageError();
    // Checked before the bundles are looked at, so a call without the confirmation has no effect
    // beyond its messages.
    if (!yes) {
        std::fputs("uninstall remove deletes the bundles and their related files; confirm with --yes\n",
                   stderr);
        return usageError();
    }
    // The whole list is checked before the first deletion: if the third of three paths is wrong,
    // the first two stay untouched.
    for (const auto& bundle : bundles) {
        if (!isBundle(bundle)) return 1;
    }
    std::vector<AMAppItemRef> ticked;
    for (const auto& bundle : bundles) {
        const auto items = RelatedAppFilesScanner::relatedFilesToApplicationAtPath(bundle);
        for (size_t i = 0; i < items.size(); ++i) {
            if (i == 0 || !items[i]->isLooseMatch) ticked.push_back(items[i]);
        }
    }
    const RemovalProgress progress = removeItems(ticked);
    std::printf("%s\n", progress.endMessage().c_str());
    // One failed item is enough for status 1, even if the others were removed.
    return progress.failed().empty() ? 0 : 1;
}

}  // namespace

// The subcommand has to be the first argument: "uninstall --json list" gets the usage text, since
// args[0] is then "--json". The emptiness test must come first because rest starts one past the
// beginning.
int runUninstall(const Arguments& args) {
    if (args.empty()) return usageError();
    const Arguments rest(args.begin() + 1, args.end());
    if (args[0] == "list") return list(rest);
    if (args[0] == "related") return related(rest);
    if (args[0] == "remove") return remove(rest);
    return usageError();
}

}  // namespace mm::cli
