/*
 * Starts the erase program with chosen arguments and hands its exit status and output to a test.
 * runSrm sends standard output and standard error to two files in the scratch folder, waits for
 * the exit, reads both back with slurp and unlinks them. Files need no reader while the program
 * runs, so waiting first cannot block as it could on a full pipe. The scratch folder must be
 * writable, and two runs at once must not share it, as the file names are fixed.
 */
#pragma once
// Runs the built erase tool as a program and keeps what it said.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace mm::srm::testing {

struct SrmResult {
    int status = -1;  // exit status, -1 when it did not exit
    std::string out;
    std::string err;
};

inline std::string srmProgram() {
    return std::string(MM_BIN_DIR) + "/resources/srm";
}

// A file that cannot be opened reads as "", the same as an empty one.
inline std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs srm with `args`; its output goes to files in `scratch` (a folder of the test's own).
inline SrmResult runSrm(const std::vector<std::string>& args, const std::string& scratch,
                        const std::vector<std::string>& extraEnvironment = {}) {
    const std::string outFile = scratch + "/srm.out";
    const std::string errFile = scratch + "/srm.err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string program = srmProgram();
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> envStrings = extraEnvironment;
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) env.push_back(*e);
    // These entries follow the inherited ones; env holds only pointers, so envStrings must stay
    // unchanged until the spawn.
    for (auto& e : envStrings) env.push_back(e.data());
    env.push_back(nullptr);
    pid_t pid = 0;
    SrmResult result;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), env.data()) == 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = slurp(outFile);
    result.err = slurp(errFile);
    ::unlink(outFile.c_str());
    ::unlink(errFile.c_str());
    return result;
}

// lstat looks at the name itself, so a dangling link counts as existing.
inline bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace mm::srm::testing
