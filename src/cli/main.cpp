// mac-manager-cli: the engines from a terminal. This part finds the command, answers --help, turns on
// the debug log for --verbose and refuses options a command does not know, before the command runs.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Arguments.h"
#include "cli/Command.h"
#include "core/common/Log.h"
#include "platform/linux/HostPlatform.h"

namespace mm::cli {

namespace {

// What an option takes as its value: nothing, the next argument, or the next argument as a positive number.
enum class Value { None, Text, Count };

// The name includes its dashes and is compared with the whole argument, so a value must follow as
// a separate argument: "--depth=3" is an unknown option.
struct Option {
    std::string_view name;
    Value value = Value::None;
};

// One row of the command table. The views point at string literals and stay valid for the whole
// run. run receives the arguments after the command's name, and options is the complete list
// accepted besides help and --verbose, so an option missing here is refused before the command
// sees it.
struct Entry {
    std::string_view name;
    int (*run)(const Arguments&);
    std::string_view synopsis;
    std::string_view summary;
    std::vector<Option> options;
};

// The table is built on the first call and then shared. Its order is the order of the lines in the
// overall usage; lookup compares full names, so "tree" and "tree-size" do not clash.
const std::vector<Entry>& commands() {
    static const std::vector<Entry> table = {
        {"tree-size",
         runTreeSize,
         "tree-size [--json] PATH...",
         "the logical size of each path's whole tree, links not followed",
         {{"--json"}}},
        {"junk",
         runJunk,
         "junk scan [--json] | junk clean --yes",
         "the five junk categories of the home (HOME, USER, MM_ROOT), or removes the default selection",
         {{"--json"}, {"--yes"}}},
        {"tree",
         runTree,
         "tree PATH [--json] [--depth N]",
         "the size-ordered tree of the large-file finder, N levels deep",
         {{"--json"}, {"--depth", Value::Count}}},
        {"duplicates",
         runDuplicates,
         "duplicates PATH [--json] [--no-hidden] [--no-system]",
         "groups of identical files and bundles below PATH",
         {{"--json"}, {"--no-hidden"}, {"--no-system"}}},
        {"processes",
         runProcesses,
         "processes [--json] | processes quit PID... --yes",
         "the running applications with their figures, or force-quits the ones named",
         {{"--json"}, {"--yes"}}},
        {"login-items",
         runLoginItems,
         "login-items list [--json] | add PATH... | remove PATH...",
         "the session's login items",
         {{"--json"}}},
        {"browser",
         runBrowser,
         "browser scan [--json] | browser clean --yes [--browser NAME]... [--item KEY]...",
         "the privacy items of the installed browsers, or cleans them",
         {{"--json"}, {"--yes"}, {"--browser", Value::Text}, {"--item", Value::Text}}},
        {"shred",
         runShred,
         "shred [--method 0-7] [--json] --yes PATH...",
         "erases the paths for good, as the shredder does",
         {{"--json"}, {"--yes"}, {"--method", Value::Text}}},
        {"uninstall",
         runUninstall,
         "uninstall list [--group apps|widgets|plugins] [--json] | related BUNDLE [--json] | remove "
         "BUNDLE... --yes",
         "the installed applications, widgets and plug-ins, their related files, or removes them",
         {{"--json"}, {"--yes"}, {"--group", Value::Text}}},
        {"disks",
         runDisks,
         "disks list|smart|mount|unmount|eject|rename|erase|verify|repair ...",
         "the disks and volumes, their health, and the disk module's operations",
         {{"--json"}, {"--yes"}, {"--name", Value::Text}, {"--type", Value::Text}}},
        {"monitor",
         runMonitor,
         "monitor [--samples N] [--interval SECONDS] [--json]",
         "the status popover's figures (load, memory, battery, temperature) after each of N passes",
         {{"--json"}, {"--samples", Value::Count}, {"--interval", Value::Text}}},
        {"volume", runVolume, "volume [get | set V]", "the sound output's volume (0 to 1; below 0.001 mutes)", {}},
        {"quick",
         runQuick,
         "quick state [--json] | quick toggle N",
         "what the nine quick-action switches show, or runs one switch's click",
         {{"--json"}}},
    };
    return table;
}

constexpr std::string_view kCommonOptions =
    "Every command takes --help (-h) for its usage and --verbose for the debug log lines on standard "
    "error.\n";

std::string usageOf(const Entry& entry) {
    return "usage: " + std::string(kProgram) + " [--verbose] " + std::string(entry.synopsis) + "\n  " +
           std::string(entry.summary) + "\n";
}

// Lists just the synopses; the one-sentence summaries appear only in the usage of a single
// command.
std::string overallUsage() {
    std::string text = "usage: " + std::string(kProgram) + " [--verbose] COMMAND [ARGS]\n";
    for (const auto& entry : commands()) text += "  " + std::string(entry.synopsis) + "\n";
    return text + std::string(kCommonOptions);
}

bool isHelp(std::string_view arg) {
    return arg == "--help" || arg == "-h";
}

// A lone "-" counts as an ordinary argument. "--" and a negative number such as "-5" count as
// options, so callers that give "--" a meaning must test for it first.
bool isOption(std::string_view arg) {
    return arg.size() > 1 && arg[0] == '-';
}

// The command's own arguments without --verbose; nullopt with `status` set when the command must not run
// (help was asked for, or an option is wrong).
std::optional<Arguments> commandArguments(const Entry& entry, const Arguments& given, int& status) {
    Arguments kept;
    for (size_t i = 0; i < given.size(); ++i) {
        const std::string& arg = given[i];
        // Has to come before the option test, which would refuse "--" as unknown. The marker
        // itself is passed on with everything after it, because the command needs it to tell later
        // paths from options: in "-- --json" the second word is a path.
        if (arg == "--") {
            kept.insert(kept.end(), given.begin() + static_cast<long>(i), given.end());
            break;
        }
        if (!isOption(arg)) {
            kept.push_back(arg);
            continue;
        }
        // Arguments are judged from left to right, so "--help --bogus" prints the help, while
        // "--bogus --help" reports the unknown option.
        if (isHelp(arg)) {
            std::fputs(usageOf(entry).c_str(), stdout);
            status = kExitDone;
            return std::nullopt;
        }
        // Takes effect at once and is dropped from the result, so commands never have to know this
        // option.
        if (arg == "--verbose") {
            setDebugLogging(true);
            continue;
        }
        const auto option = std::find_if(entry.options.begin(), entry.options.end(),
                                         [&](const Option& o) { return o.name == arg; });
        if (option == entry.options.end()) {
            status = usageError("unknown option '" + arg + "'", usageOf(entry));
            return std::nullopt;
        }
        kept.push_back(arg);
        if (option->value == Value::None) continue;
        const bool count = option->value == Value::Count;
        // The length test comes first and guards the read of the next argument. For --depth at the
        // very end the message is "--depth needs a positive number"; for "--depth x" it is
        // "--depth takes a positive number, not 'x'".
        if (i + 1 == given.size() || (count && !positiveNumber(given[i + 1]))) {
            const std::string why = i + 1 == given.size()
                                        ? (count ? " needs a positive number" : " needs a value")
                                        : " takes a positive number, not '" + given[i + 1] + "'";
            status = usageError(arg + why, usageOf(entry));
            return std::nullopt;
        }
        // Stepping i over the value keeps it from being examined as an option, so a text value may
        // begin with a dash: after --name, the word "--yes" is taken as the name and does not
        // confirm anything.
        kept.push_back(given[++i]);
    }
    return kept;
}

// Works in two stages: global options up to the first word that is not an option, then the command
// with its own arguments. The returned number is the process's exit status.
int run(const Arguments& all) {
    size_t at = 0;
    for (; at < all.size() && isOption(all[at]); ++at) {
        if (isHelp(all[at])) {
            std::fputs(overallUsage().c_str(), stdout);
            return kExitDone;
        }
        // Only --verbose and help are known before the command, so "--json tree-size" is refused
        // here although tree-size accepts --json after its name.
        if (all[at] != "--verbose") return usageError("unknown option '" + all[at] + "'", overallUsage());
        setDebugLogging(true);
    }
    // Giving no command is a usage error, whereas asking for help prints the same text on standard
    // output and succeeds.
    if (at == all.size()) return usageError("", overallUsage());
    if (all[at] == "help") {
        std::fputs(overallUsage().c_str(), stdout);
        return kExitDone;
    }
    for (const auto& entry : commands()) {
        if (all[at] != entry.name) continue;
        int status = kExitDone;
        // Skips the options already handled and the command's name: for "--verbose tree-size
        // --json /a" at is 1 and the command is given "--json" and "/a".
        const auto args =
            commandArguments(entry, Arguments(all.begin() + static_cast<long>(at) + 1, all.end()), status);
        // status means something only when no arguments came back; otherwise the command's own
        // result is returned.
        return args ? entry.run(*args) : status;
    }
    return usageError("unknown command '" + all[at] + "'", overallUsage());
}

}  // namespace

}  // namespace mm::cli

// The platform is installed before dispatch because commands reach the disk through
// platform::directoryReader(). The program's own name is left out of the arguments.
int main(int argc, char** argv) {
    mm::platform::installHostPlatform();
    return mm::cli::run(mm::cli::Arguments(argv + 1, argv + argc));
}
