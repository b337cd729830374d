// tree PATH [--json] [--depth N]: scans a folder to the end and prints its size-ordered tree.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/Json.h"
#include "core/common/CommUti.h"
#include "core/largefiles/EumeRoot.h"

namespace mm::cli {

namespace {

struct TreeOptions {
    std::string path;
    bool json = false;
    size_t depth = SIZE_MAX;  // levels printed below the chosen folder
};

bool parse(const Arguments& args, TreeOptions& options) {
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--json") {
            options.json = true;
        } else if (args[i] == "--depth" && i + 1 < args.size()) {
            const auto depth = positiveNumber(args[++i]);
            if (!depth) return false;
            options.depth = *depth;
        } else if (options.path.empty() && !args[i].empty() && args[i].rfind("--", 0) != 0) {
            options.path = args[i];
        } else {
            return false;
        }
    }
    return !options.path.empty();
}

std::string absolute(const std::string& path) {
    if (path.front() == '/') return path;
    std::vector<char> cwd(4096);
    while (!::getcwd(cwd.data(), cwd.size())) cwd.resize(cwd.size() * 2);
    return std::string(cwd.data()) + "/" + path;
}

// Waits for the walk's end, applying its changes every second on the way and showing progress on stderr.
void scanToEnd(EumeRoot& root) {
    using clock = std::chrono::steady_clock;
    const auto started = clock::now();
    auto lastReport = started;
    root.eumeAllRootFileNodeWithRootArr();
    while (!root.waitUntilWalked(std::chrono::seconds(1))) {
        root.applyPublished();
        if (clock::now() - lastReport >= std::chrono::seconds(1)) {
            lastReport = clock::now();
            std::fprintf(stderr, "tree: %.1f%%\n", root.getProgress());
        }
    }
    root.applyPublished();
}

// One node still to print; a frame without a node closes the children list of the folder above.
struct Frame {
    FileNode* node;
    size_t depth;
};

// Depth-first with an explicit stack, so a very deep tree cannot overflow the call stack.
template <typename Open, typename Close>
void walkOrdered(FileNode& top, size_t maxDepth, Open open, Close close) {
    std::vector<Frame> stack;
    auto pushChildren = [&](FileNode& folder, size_t depth) {
        const auto level = NodeTreeOperator::orderedChildren(folder);
        for (auto it = level.rbegin(); it != level.rend(); ++it) stack.push_back({*it, depth});
    };
    pushChildren(top, 1);
    while (!stack.empty()) {
        const Frame frame = stack.back();
        stack.pop_back();
        if (!frame.node) {
            close(frame.depth);
            continue;
        }
        const bool descend = frame.depth < maxDepth;
        open(*frame.node, frame.depth, descend);
        if (descend) {
            stack.push_back({nullptr, frame.depth});
            pushChildren(*frame.node, frame.depth + 1);
        }
    }
}

// Paths are kept as one growing string: each level's length is remembered instead of rebuilding.
class PathTrail {
  public:
    explicit PathTrail(std::string top) : path_(std::move(top)), lengths_{path_.size()} {}
    const std::string& enter(const FileNode& node, size_t depth) {
        path_.resize(lengths_[depth - 1]);
        if (path_.empty() || path_.back() != '/') path_ += '/';
        path_ += node.name();
        lengths_.resize(depth);
        lengths_.push_back(path_.size());
        return path_;
    }

  private:
    std::string path_;
    std::vector<size_t> lengths_;
};

void printJson(FileNode& top, size_t maxDepth) {
    JsonWriter json(stdout);
    PathTrail trail{std::string(top.name())};
    json.beginObject();
    json.key("nodes");
    json.beginArray();
    walkOrdered(
        top, maxDepth,
        [&](FileNode& node, size_t depth, bool descend) {
            json.beginObject();
            json.field("name", node.name());
            json.field("path", trail.enter(node, depth));
            json.field("isDirectory", node.isDirectory());
            json.field("size", node.size);
            if (descend) {
                json.key("children");
                json.beginArray();
            } else {
                json.endObject();
            }
        },
        [&](size_t) {
            json.endArray();
            json.endObject();
        });
    json.endArray();
    json.endObject();
    json.finishLine();
}

void printText(FileNode& top, size_t maxDepth) {
    walkOrdered(
        top, maxDepth,
        [&](FileNode& node, size_t depth, bool) {
            std::printf("%12s  %*s%s%s\n", CommUti::convertVolSpace(node.size).c_str(),
                        static_cast<int>(2 * (depth - 1)), "", node.displayName().c_str(),
                        node.isDirectory() ? "/" : "");
        },
        [](size_t) {});
}

}  // namespace

int runTree(const Arguments& args) {
    TreeOptions options;
    if (!parse(args, options)) {
        std::fprintf(stderr, "usage: mac-manager-cli tree PATH [--json] [--depth N]\n");
        return 2;
    }
    const std::string path = absolute(options.path);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        reportPathError(options.path, errno);
        return kExitTrouble;
    }
    EumeRoot root(path);
    scanToEnd(root);
    if (options.json) {
        printJson(root.top(), options.depth);
    } else {
        printText(root.top(), options.depth);
    }
    // As du does: what could not be read is named, everything else is still shown, and the status tells.
    const auto unreadable = root.unreadableFolders();
    for (const auto& folder : unreadable) reportPathError(folder.path, folder.error);
    return unreadable.empty() ? 0 : kExitTrouble;
}

}  // namespace mm::cli
