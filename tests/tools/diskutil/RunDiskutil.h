/*
 * Spawns the tool with its output going to files in a temporary folder, and reads them back after
 * it has ended, so no full pipe can stall it. Fake programs append their calls to a file named
 * calls in their own folder, decoded afterwards. The caller joins the two by putting that folder
 * on the PATH it passes in.
 */
#pragma once
// Runs the built disk tool with an environment of the test's choosing and answers what it wrote.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/common/PropertyList.h"
#include "support/TempFolder.h"

namespace mm::testing {

struct ToolRun {
    int status = -1;
    std::string out, err;
    // Text that does not parse, or whose root is no dictionary, gives an empty dictionary, so look
    // at status or out to tell failure from an empty answer.
    plist::Dictionary plist() const {
        auto value = plist::parse(out);
        return value && value->asDictionary() ? *value->asDictionary() : plist::Dictionary{};
    }
};

// A file that cannot be opened reads as empty text, so recordedCalls gives an empty list when no
// fake was run.
inline std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// `environment` replaces the tool's whole environment (so nothing of the host's leaks in).
inline ToolRun runDiskutil(const std::vector<std::string>& args, const std::map<std::string, std::string>& environment) {
    TempFolder capture;
    const std::string out = capture / "out", err = capture / "err";
    std::vector<std::string> argv{MM_BIN_DIR "/resources/diskutil"};
    argv.insert(argv.end(), args.begin(), args.end());
    // These pointers borrow the strings' own buffers, so argv must be complete before they are
    // taken; the environment below follows the same order.
    std::vector<char*> a;
    for (auto& s : argv) a.push_back(s.data());
    a.push_back(nullptr);
    std::vector<std::string> envStrings;
    for (const auto& [k, v] : environment) envStrings.push_back(k + "=" + v);
    std::vector<char*> e;
    for (auto& s : envStrings) e.push_back(s.data());
    e.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    ToolRun run;
    // posix_spawn takes a path and does not search PATH. If the spawn fails, or a signal ends the
    // tool, status is -1.
    if (::posix_spawn(&pid, a[0], &actions, nullptr, a.data(), e.data()) == 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = fileText(out);
    run.err = fileText(err);
    return run;
}

// A program on the tool's PATH that records its arguments (one per line... separated by \037, one
// call per record) into `log` and exits with `status`.
inline void fakeProgram(const TempFolder& bin, const std::string& name, int status = 0, const std::string& say = {}) {
    // Arguments come first and the name last: mount called with -o ro leaves
    // -o\037ro\037mount\036. Both name and say are pasted into single quotes, so neither may hold
    // one.
    const std::string script = bin.write(name, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\037' \"$a\"; done >> \"" +
                                                   bin.path() + "/calls\"\nprintf '" + name + "\\036' >> \"" +
                                                   bin.path() + "/calls\"\n" + (say.empty() ? "" : "echo '" + say + "'\n") +
                                                   "exit " + std::to_string(status) + "\n");
    ::chmod(script.c_str(), 0755);
}

// The recorded calls as "program: arg|arg|...".
inline std::vector<std::string> recordedCalls(const TempFolder& bin) {
    std::vector<std::string> calls;
    std::stringstream records(fileText(bin / "calls"));
    std::string record;
    while (std::getline(records, record, '\036')) {
        // The name follows the last \037, so the record -o\037ro\037mount becomes "mount: -o|ro".
        const auto lastSep = record.rfind('\037');
        const std::string program = lastSep == std::string::npos ? record : record.substr(lastSep + 1);
        std::string args = lastSep == std::string::npos ? "" : record.substr(0, lastSep);
        for (auto& c : args)
            if (c == '\037') c = '|';
        calls.push_back(program + ": " + args);
    }
    return calls;
}

}  // namespace mm::testing
