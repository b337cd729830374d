#pragma once
// Fixtures of the duplicate tests: a temporary tree to lay out files in, and a counter of reads.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <string>

#include "core/duplicates/Algorithm.h"
#include "support/TempFolder.h"

namespace mm::test {

// The shared temporary folder, with the root's path as a member and paths relative to it.
class TempTree : public mm::testing::TempFolder {
  public:
    using TempFolder::path;
    std::string path(const std::string& relative) const { return *this / relative; }

    const std::string root = path();
};

// Counts the files opened and the checksums computed, per path.
class CountingObserver : public ReadObserver {
  public:
    void onOpen(const std::string& path) override {
        std::lock_guard guard(lock);
        ++opens[path];
    }
    void onHeadRead(const std::string& path) override {
        std::lock_guard guard(lock);
        ++heads[path];
    }
    void onWholeRead(const std::string& path) override {
        std::lock_guard guard(lock);
        ++wholes[path];
    }
    int headsOf(const std::string& path) {
        std::lock_guard guard(lock);
        return heads[path];
    }
    int wholesOf(const std::string& path) {
        std::lock_guard guard(lock);
        return wholes[path];
    }
    int opensOf(const std::string& path) {
        std::lock_guard guard(lock);
        return opens[path];
    }

    std::mutex lock;
    std::map<std::string, int> heads;
    std::map<std::string, int> wholes;
    std::map<std::string, int> opens;
};

}  // namespace mm::test
