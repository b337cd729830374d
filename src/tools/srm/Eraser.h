#pragma once
// Overwrites and removes what it is given. A file is written over with every pass, renamed to a random
// name of the same length, truncated to nothing and removed. A symbolic link is removed and never
// followed, at the top as below a folder; other special files (devices, pipes, sockets) are removed
// without being opened. A folder (recursive only) is erased from its deepest entries up, relative to open
// folder descriptors, never through a link and never into another mounted file system.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/srm/FastRandom.h"
#include "tools/srm/Overwriter.h"
#include "tools/srm/Passes.h"

namespace mm::srm {

struct EraseOptions {
    std::vector<Pass> passes;
    bool recursive = false;
    bool verbose = false;  // a line per pass and per removal on `out`
    bool force = false;    // make a read-only file of one's own writable instead of failing on it
    // When set, a copy of the file's content after each pass goes into this folder as "pass-<n>", n
    // counting from 1 over the whole run (a seam for tests to check what each pass left on disk).
    std::string passCopies;
};

class Eraser {
  public:
    Eraser(EraseOptions options, std::FILE* out, std::FILE* err);

    // True when `path` and everything below it was overwritten and removed; a line on `err` for each
    // failure.
    bool erase(const std::string& path);

  private:
    struct Frame;

    bool eraseFile(int dirFd, const char* name, const std::string& shown);
    bool removeEntry(int dirFd, const char* name, const std::string& shown);
    bool eraseFolder(int parentFd, const std::string& name, const std::string& shown);
    bool enterFolder(std::vector<Frame>& frames, const char* name, const std::string& shown);
    bool finishFolder(std::vector<Frame>& frames, int rootParentFd, std::string& shown);
    bool hideAndRemove(int dirFd, const char* name, int fd, const std::string& shown);
    bool mayRemoveFrom(int dirFd, const char* name, const std::string& shown);
    bool failed(const std::string& shown, const std::string& reason);
    void said(const std::string& shown, const std::string& what);

    EraseOptions options_;
    std::FILE* out_;
    std::FILE* err_;
    Overwriter overwriter_;
    FastRandom names_;
    size_t passCopyCount_ = 0;
    uint64_t rootDevice_ = 0;
    uint64_t rootMount_ = 0;
};

}  // namespace mm::srm
