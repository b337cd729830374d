/*
 * Reads the command line into options, a method and a list of paths, then hands the paths one by
 * one to a single eraser. Nothing is erased until the whole line has been understood, so an
 * unknown letter at the end still leaves every path untouched.
 */
#include "tools/srm/SrmMain.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/srm/Eraser.h"

namespace mm::srm {

namespace {

constexpr int kUsageError = 64;
constexpr const char* kUsage = "usage: srm [-fvrzsEm] [--] PATH...\n";

}  // namespace

int runSrm(int argc, char** argv, std::FILE* out, std::FILE* err) {
    EraseOptions options;
    Method method = Method::Gutmann35;
    bool zeroLast = false;
    std::vector<std::string> paths;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // A lone "-" counts as a path, and so does everything after the first "--". Before that,
        // options may also follow paths.
        if (optionsEnded || arg[0] != '-' || arg[1] == '\0') {
            paths.emplace_back(arg);
            continue;
        }
        if (std::strcmp(arg, "--") == 0) {
            optionsEnded = true;
            continue;
        }
        // Letters can be joined, as in -rfv. Of several method letters the last one wins: -sE
        // selects the three passes.
        for (const char* letter = arg + 1; *letter; ++letter) {
            switch (*letter) {
                case 'f': options.force = true; break;
                case 'v': options.verbose = true; break;
                case 'r': options.recursive = true; break;
                case 'z': zeroLast = true; break;
                case 's': method = Method::OnePass; break;
                case 'E': method = Method::Dod3; break;
                case 'm': method = Method::DodEce7; break;
                default:
                    std::fprintf(err, "srm: unknown option -%c\n%s", *letter, kUsage);
                    return kUsageError;
            }
        }
    }
    if (paths.empty()) {
        std::fputs(kUsage, err);
        return kUsageError;
    }
    options.passes = passesFor(method, zeroLast);
    if (const char* copies = std::getenv("MM_SRM_PASS_COPIES"); copies && *copies) options.passCopies = copies;
    Eraser eraser(std::move(options), out, err);
    bool all = true;
    // The erase call stands before `&& all`, so a path that failed does not keep the later ones
    // from being tried.
    for (const auto& path : paths) all = eraser.erase(path) && all;
    return all ? 0 : 1;
}

}  // namespace mm::srm
