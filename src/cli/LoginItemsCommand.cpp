/*
 * Lists, adds and removes the session's login items through platform::loginItems().
 * runLoginItems() picks the action from the first word: list() prints the collected rows as text
 * or JSON, while add and remove go through their paths one at a time. Those paths are made
 * absolute first, and a failure is reported and remembered in the exit status without stopping the
 * rest. Bad usage returns 2, a failed path 1.
 */
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cli/Command.h"
#include "cli/Json.h"
#include "core/loginitems/LoginItemRows.h"
#include "platform/LoginItems.h"

namespace mm::cli {

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: mac-manager-cli login-items list [--json]\n"
                 "       mac-manager-cli login-items add PATH...\n"
                 "       mac-manager-cli login-items remove PATH...\n");
    return 2;
}

int list(const Arguments& args) {
    bool json = false;
    // Starts at 1 because args[0] is still the word list.
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] != "--json") {
            std::fprintf(stderr, "mac-manager-cli: login-items: unknown option %s\n", args[i].c_str());
            return 2;
        }
        json = true;
    }
    const auto rows = collectLoginItems(platform::loginItems());
    if (!json) {
        for (const auto& row : rows)
            std::printf("%s\t%s\t%s\n", row->name.c_str(), row->subName.c_str(), row->path.c_str());
        return 0;
    }
    JsonWriter out(stdout);
    out.beginObject();
    out.key("items");
    out.beginArray();
    for (const auto& row : rows) {
        out.beginObject();
        out.field("name", row->name);
        out.field("path", row->path);
        // The row's subName is published under the key kind; the text output has it in the second
        // column.
        out.field("kind", row->subName);
        out.endObject();
    }
    out.endArray();
    out.endObject();
    out.finishLine();
    return 0;
}

// A path as the list knows it: absolute, with nothing but the name resolved.
std::string absolute(const std::string& path) {
    // Dots and symbolic links stay as they are: with /tmp as the working directory, a/../b becomes
    // /tmp/a/../b.
    if (!path.empty() && path[0] == '/') return path;
    // Given a null buffer, getcwd allocates the result itself, hence the free() below, which also
    // accepts null. If the directory cannot be determined, the path is returned unchanged.
    char* here = ::getcwd(nullptr, 0);
    std::string out = here ? std::string(here) + "/" + path : path;
    std::free(here);
    return out;
}

}  // namespace

// login-items list [--json] | add PATH... | remove PATH...: the session's login items.
int runLoginItems(const Arguments& args) {
    if (args.empty()) return usage();
    if (args[0] == "list") return list(args);
    // Both actions need at least one path after the word.
    if ((args[0] != "add" && args[0] != "remove") || args.size() < 2) return usage();
    int status = 0;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string path = absolute(args[i]);
        if (args[0] == "add") {
            // Only add demands that the path exists, so an item whose file is already gone can
            // still be removed. The message shows the path as typed, not the absolute form.
            if (::access(path.c_str(), F_OK) != 0) {
                std::fprintf(stderr, "mac-manager-cli: %s: %s\n", args[i].c_str(), std::strerror(errno));
                status = 1;
            } else if (!platform::loginItems().insertLast(path)) {
                std::fprintf(stderr, "mac-manager-cli: %s: could not be added to the login items\n",
                             args[i].c_str());
                status = 1;
            }
        } else if (removeEntriesWithPath(platform::loginItems(), pathOfLoginURL(path)) == 0) {
            // Zero removed entries is the failure case; a path that matched several entries counts
            // as success.
            std::fprintf(stderr, "mac-manager-cli: %s: not a login item\n", args[i].c_str());
            status = 1;
        }
    }
    return status;
}

}  // namespace mm::cli
