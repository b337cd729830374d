/*
 * Shows the numbered quick switches or flips one of them. Switches are numbered from 1 on the
 * command line and in the calls to readSwitch() and clickSwitch(). runQuick() passes the arguments
 * on with the subcommand word still in front, so state() reads options from index 1 and toggle()
 * expects exactly two entries.
 */
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/Json.h"
#include "core/quickactions/Switches.h"

namespace mm::cli {

namespace {


// The range is typed by hand here while toggle() checks against kSwitchCount, so the two have to
// change together.
constexpr const char* kUsage =
    "usage: mac-manager-cli quick state [--json]\n"
    "       mac-manager-cli quick toggle N      (N from 1 to 9)\n";

int state(const Arguments& args) {
    bool json = false;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] != "--json") return usageError("quick state: unexpected '" + args[i] + "'", kUsage);
        json = true;
    }
    bool on[kSwitchCount] = {};
    // All switches are read before anything is printed. The array counts from 0, so switch 1 lands
    // in on[0].
    for (int index = 1; index <= kSwitchCount; ++index) on[index - 1] = readSwitch(index);
    if (!json) {
        for (int index = 1; index <= kSwitchCount; ++index)
            std::printf("%d\t%s\n", index, on[index - 1] ? "on" : "off");
        return kExitDone;
    }
    JsonWriter out(stdout);
    out.beginObject();
    out.key("switches");
    out.beginArray();
    for (int index = 1; index <= kSwitchCount; ++index) {
        out.beginObject();
        // The braces turn the int into the 64-bit overload of value() and would not compile for a
        // narrowing conversion.
        out.field("index", int64_t{index});
        out.field("on", on[index - 1]);
        out.endObject();
    }
    out.endArray();
    out.endObject();
    out.finishLine();
    return kExitDone;
}

int toggle(const Arguments& args) {
    if (args.size() != 2) return usageError("quick toggle takes one switch number", kUsage);
    char* end = nullptr;
    const long index = std::strtol(args[1].c_str(), &end, 10);
    // The entire word must be a number: 3x leaves x behind and is refused. The range test comes
    // before the cast to int, so an oversized number cannot wrap into a valid switch.
    if (args[1].empty() || *end != '\0' || index < 1 || index > kSwitchCount)
        return usageError("quick toggle: '" + args[1] + "' is not a switch", kUsage);
    const int n = static_cast<int>(index);
    // A valid number that this system does not support is trouble, not a usage error, and stops
    // before the switch is read or clicked.
    if (!switchAvailable(n)) {
        std::fprintf(stderr, "%s: quick: switch %d needs macOS 10.14 or later\n", kProgram, n);
        return kExitTrouble;
    }
    // Headless there is no picture: the switch "shows" what its reader sees now.
    const bool before = readSwitch(n);
    // The answer is kept instead of assuming !before, so the line printed below follows what
    // clickSwitch() returned.
    const bool after = clickSwitch(n, before);
    // The note for switch 5 goes to standard error, leaving standard output with its single
    // tab-separated line.
    if (n == 5 && after)
        std::fprintf(stderr, "%s: quick: the display stays awake only while this command runs\n", kProgram);
    std::printf("%d\t%s\n", n, after ? "on" : "off");
    // What is printed is what the system says now, whatever the command answered.
    return kExitDone;
}

}  // namespace

int runQuick(const Arguments& args) {
    if (!args.empty() && args[0] == "state") return state(args);
    if (!args.empty() && args[0] == "toggle") return toggle(args);
    return usageError(args.empty() ? "quick needs state or toggle" : "quick: unknown '" + args[0] + "'", kUsage);
}

}  // namespace mm::cli
