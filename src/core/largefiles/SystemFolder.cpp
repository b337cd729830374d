/*
 * Answers whether a path is on the system list, from a cache built on first use and rebuilt when
 * the root prefix changes. Both public calls go through withLoaded, which holds one lock over the
 * check, the load and the lookup.
 */
#include "core/largefiles/SystemFolder.h"

#include <algorithm>
#include <mutex>
#include <set>

#include "core/common/PropertyList.h"
#include "platform/Environment.h"
#include "platform/Resources.h"

namespace mm {

namespace {

// The resource is a dictionary "0", "1", ... → absolute path; anything else in it is ignored.
std::set<std::string> loadSystemPaths() {
    std::set<std::string> paths;
    const auto file = platform::resourcePath("SystemFile", "plist");
    if (!file) return paths;
    const auto list = plist::readFile(*file);
    const plist::Dictionary* entries = list ? list->asDictionary() : nullptr;
    if (!entries) return paths;
    // The numbering must have no gaps: with keys "0", "1" and "3" only the first two paths are
    // loaded.
    for (size_t i = 0;; ++i) {
        const plist::Value* value = list->find(std::to_string(i));
        if (!value || !value->asString()) break;
        paths.insert(platform::environment().systemPath(*value->asString()));
    }
    return paths;
}

size_t componentCount(const std::string& path) {
    size_t count = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        // Counts the starts of components, so doubled or trailing slashes add nothing: "/a//b/"
        // has 2.
        if (path[i] != '/' && (i == 0 || path[i - 1] == '/')) ++count;
    }
    return count;
}

struct Loaded {
    std::set<std::string> paths;
    size_t maxComponents = 0;
};

// Loaded once per root prefix: the screen asks for every row it draws.
template <typename Fn>
auto withLoaded(Fn&& fn) {
    static std::mutex lock;
    static std::string loadedFor;
    static Loaded loaded;
    static bool isLoaded = false;
    // The lock is still held while fn runs, so fn must not call withLoaded again.
    std::lock_guard guard(lock);
    const std::string prefix = platform::environment().rootPrefix();
    // The flag is needed besides the prefix, since an empty prefix would equal the initial
    // loadedFor. It also keeps a missing resource from being looked for on every call.
    if (!isLoaded || prefix != loadedFor) {
        loaded.paths = loadSystemPaths();
        loaded.maxComponents = 0;
        for (const auto& path : loaded.paths)
            loaded.maxComponents = std::max(loaded.maxComponents, componentCount(path));
        loadedFor = prefix;
        isLoaded = true;
    }
    return fn(loaded);
}

}  // namespace

bool SystemFolder::isSystemFileWithFilePath(const std::string& path) {
    // Only an exact match counts: a path below a listed one, or one with an extra trailing slash,
    // is not found.
    return withLoaded([&](const Loaded& l) { return l.paths.count(path) > 0; });
}

size_t SystemFolder::maxComponents() {
    return withLoaded([](const Loaded& l) { return l.maxComponents; });
}

}  // namespace mm
