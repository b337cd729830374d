// diskutil: this host's stand-in for a Mac's disk tool, as far as the application uses it.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/common/PropertyList.h"
#include "platform/linux/HostPlatform.h"
#include "tools/diskutil/Describe.h"
#include "tools/diskutil/Operations.h"
#include "tools/diskutil/Run.h"

namespace {

using namespace mm::diskutil;

const char* kUsage =
    "usage: diskutil list [-plist]\n"
    "       diskutil info [-plist] DEVICE\n"
    "       diskutil mount|unmount|eject DEVICE\n"
    "       diskutil rename DEVICE NAME\n"
    "       diskutil eraseVolume FORMAT NAME DEVICE\n"
    "       diskutil reformat DEVICE\n"
    "       diskutil verifyvolume|repairvolume VOLUME\n";

void printPlist(const mm::plist::Value& value) {
    // Written by length in one piece, so the text is never taken as a format string.
    const std::string xml = mm::plist::toXml(value);
    std::fwrite(xml.data(), 1, xml.size(), stdout);
}

// "list" and "info" print a readable form without -plist.
void printText(const mm::plist::Value& value, const std::string& indent = "") {
    if (const auto* dict = value.asDictionary()) {
        for (const auto& [key, item] : *dict) {
            // Containers are tested before plain values: they get a heading line and their content
            // three spaces further in.
            if (item.asArray() || item.asDictionary()) {
                std::printf("%s%s:\n", indent.c_str(), key.c_str());
                printText(item, indent + "   ");
                continue;
            }
            // Stays empty for a value that is not a string, boolean or integer, so its key is
            // still printed.
            std::string text;
            if (const auto* s = item.asString()) text = *s;
            else if (const auto* b = item.asBool()) text = *b ? "Yes" : "No";
            else if (const auto* i = item.asInteger()) text = std::to_string(*i);
            std::printf("%s%-28s %s\n", indent.c_str(), (key + ":").c_str(), text.c_str());
        }
    } else if (const auto* array = value.asArray()) {
        for (const auto& item : *array) {
            printText(item, indent);
            // A blank line sets the dictionaries of an array apart from each other.
            if (item.asDictionary()) std::printf("\n");
        }
    } else if (const auto* s = value.asString()) {
        std::printf("%s%s\n", indent.c_str(), s->c_str());
    }
}

// Takes the arguments without the program name and answers the exit status. The verb is checked
// before the host's layout is read, so a mistyped one costs no look at the devices.
int run(const std::vector<std::string>& args) {
    if (args.empty() || args[0] == "-h" || args[0] == "--help" || args[0] == "help") {
        // Asking for help is a success on standard output; giving no arguments is a mistake,
        // reported on standard error with status 1.
        std::fputs(kUsage, args.empty() ? stderr : stdout);
        return args.empty() ? 1 : 0;
    }
    const std::string& verb = args[0];
    std::vector<std::string> rest(args.begin() + 1, args.end());
    bool asPlist = false;
    // The option counts only directly after "list" or "info". With another verb it stays in the
    // arguments and is counted as one of them.
    if (!rest.empty() && rest[0] == "-plist" && (verb == "list" || verb == "info")) {
        asPlist = true;
        rest.erase(rest.begin());
    }
    // Looks at the arguments left after -plist was taken out, so "info -plist sda" counts as one.
    // It reports a wrong count itself, which is why callers just answer 1.
    auto expect = [&](size_t count) {
        if (rest.size() == count) return true;
        fail(verb + " takes " + std::to_string(count) + " argument" + (count == 1 ? "" : "s"));
        std::fputs(kUsage, stderr);
        return false;
    };
    static const char* kVerbs[] = {"list", "info", "mount", "unmount", "eject", "rename",
                                   "eraseVolume", "reformat", "verifyvolume", "repairvolume"};
    bool known = false;
    for (const char* v : kVerbs) known = known || verb == v;
    // The comma expression prints the usage and adds 0, so the status stays the 1 that fail()
    // answers.
    if (!known) return fail("unknown verb " + verb) + (std::fputs(kUsage, stderr), 0);

    const auto layout = readHostLayout();
    if (!layout) return 1;
    if (verb == "list") {
        if (!rest.empty()) return fail("list takes no device");
        const auto value = describeList(*layout);
        asPlist ? printPlist(value) : printText(value);
        return 0;
    }
    if (verb == "info") {
        if (!expect(1)) return 1;
        std::string error;
        const BlockDevice* device = resolveDevice(*layout, rest[0], error);
        if (!device) return fail(error);
        const auto value = describeInfo(*layout, *device);
        asPlist ? printPlist(value) : printText(value);
        return 0;
    }
    if (verb == "mount") return expect(1) ? mountVolume(*layout, rest[0]) : 1;
    if (verb == "unmount") return expect(1) ? unmountVolume(*layout, rest[0]) : 1;
    if (verb == "eject") return expect(1) ? ejectDisk(*layout, rest[0]) : 1;
    if (verb == "rename") return expect(2) ? renameVolume(*layout, rest[0], rest[1]) : 1;
    if (verb == "eraseVolume") return expect(3) ? eraseVolume(*layout, rest[0], rest[1], rest[2]) : 1;
    if (verb == "reformat") return expect(1) ? reformatVolume(*layout, rest[0]) : 1;
    if (verb == "verifyvolume") return expect(1) ? verifyVolume(*layout, rest[0]) : 1;
    // Only "repairvolume" gets this far, because unknown verbs were turned away above. A verb
    // added to kVerbs needs its own branch before this line, or it would start a repair.
    return expect(1) ? repairVolume(*layout, rest[0]) : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Comes before run(), whose verbs work on the host.
    mm::platform::installHostPlatform();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // the checker's lines and ours reach a reader as they come
    return run(std::vector<std::string>(argv + 1, argv + argc));
}
