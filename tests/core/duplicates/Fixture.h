#pragma once
// A fresh temporary folder for one test, removed afterwards, with helpers to lay out files in it.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <string>

#include "core/duplicates/Algorithm.h"

namespace mm::test {

class TempTree {
  public:
    TempTree() {
        char pattern[] = "/tmp/mm-dup-XXXXXX";
        root = mkdtemp(pattern);
    }
    ~TempTree() { std::system(("rm -rf '" + root + "'").c_str()); }

    // Writes `content` to root/relative, making the folders on the way.
    std::string write(const std::string& relative, const std::string& content) const {
        const std::string full = path(relative);
        makeParents(full);
        std::ofstream(full, std::ios::binary) << content;
        return full;
    }
    std::string folder(const std::string& relative) const {
        const std::string full = path(relative);
        makeParents(full + "/x");
        return full;
    }
    std::string link(const std::string& target, const std::string& relative) const {
        const std::string full = path(relative);
        makeParents(full);
        symlink(target.c_str(), full.c_str());
        return full;
    }
    std::string path(const std::string& relative) const { return root + "/" + relative; }

    std::string root;

  private:
    static void makeParents(const std::string& full) {
        for (size_t slash = full.find('/', 1); slash != std::string::npos;
             slash = full.find('/', slash + 1)) {
            mkdir(full.substr(0, slash).c_str(), 0755);
        }
    }
};

// Counts the checksums computed per path.
class CountingObserver : public ReadObserver {
  public:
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

    std::mutex lock;
    std::map<std::string, int> heads;
    std::map<std::string, int> wholes;
};

}  // namespace mm::test
