/*
 * Holds the entries the user gathers for erasing, with their marks, and turns the chosen ones into
 * the ordered list a run works through. Entries come in through addPaths(), their marks decide
 * what is erased, and finishRun() takes the marked ones out again with their outcomes.
 * buildRunList() works apart from the list, so it can run on a job: it walks each chosen folder
 * with a visitor that puts a folder's contents before the folder.
 */
#include "core/shredder/ShredList.h"

#include <algorithm>
#include <set>

#include "core/removal/RemoveTree.h"
#include "core/shredder/Texts.h"
#include "platform/DirectoryReader.h"
#include "platform/FileFacts.h"

namespace mm {

bool isNtfsType(const std::string& type) {
    return type.find("ntfs") != std::string::npos || type.find("NTFS") != std::string::npos;
}

ShredList::ShredList() : ShredList(platform::fileSystemTypeAt) {}

ShredList::ShredList(FileSystemTypeOf typeOf) : typeOf_(std::move(typeOf)) {}

ShredList::Added ShredList::addPaths(const std::vector<std::string>& paths) {
    if (paths.empty()) return Added::Entries;
    // Only the first path's volume is looked at; it stands for the whole addition.
    if (isNtfsType(typeOf_(paths.front()))) return Added::Ntfs;
    for (const auto& path : paths) {
        if (path == "/") return Added::StoppedAtRoot;
        // Paths are compared as text, so two spellings of one place count as two entries.
        const bool listed = std::any_of(valueArr_.begin(), valueArr_.end(),
                                        [&](const FileObj& e) { return e.url == path; });
        if (listed) continue;
        const auto st = platform::directoryReader().statPath(path, false);
        if (!st) continue;
        if (auto entry = buildFileObj(path, st->isFolder())) valueArr_.push_back(std::move(*entry));
    }
    return Added::Entries;
}

void ShredList::toggle(size_t row) {
    if (row < valueArr_.size()) valueArr_[row].isSelect = !valueArr_[row].isSelect;
}

void ShredList::setAllSelectOrNoSelect() {
    // With one of three entries marked the state is 1 and all become marked; the next call finds 2
    // and clears them.
    const bool markAll = returnSelectAllState() != 2;
    for (auto& entry : valueArr_) entry.isSelect = markAll;
}

size_t ShredList::markedCount() const {
    return static_cast<size_t>(
        std::count_if(valueArr_.begin(), valueArr_.end(), [](const FileObj& e) { return e.isSelect; }));
}

int ShredList::returnSelectAllState() const {
    const size_t marked = markedCount();
    // Tested first because in an empty list 0 marked equals 0 entries, which would otherwise read
    // as all marked.
    if (marked == 0) return 0;
    return marked == valueArr_.size() ? 2 : 1;
}

std::vector<FileObj> ShredList::markedEntries() const {
    std::vector<FileObj> marked;
    for (const auto& entry : valueArr_) {
        if (entry.isSelect) marked.push_back(entry);
    }
    return marked;
}

std::vector<FileObj> ShredList::finishRun() {
    std::vector<FileObj> outcomes;
    std::vector<FileObj> kept;
    for (auto& entry : valueArr_) {
        if (!entry.isSelect) {
            kept.push_back(std::move(entry));
            continue;
        }
        // The disk decides here, replacing any earlier verdict: a marked item that a cancelled run
        // never reached still exists and becomes "Failed".
        entry.failStr = pathExists(entry.url) ? shreddertexts::kFailed : shreddertexts::kErased;
        outcomes.push_back(std::move(entry));
    }
    valueArr_ = std::move(kept);
    return outcomes;
}

namespace {

// Gathers the items below one chosen folder: files and links as they are listed, each folder once
// everything below it is gathered.
class Expansion final : public platform::WalkVisitor {
  public:
    Expansion(std::vector<FileObj>& out, std::string root) : out_(out), root_(std::move(root)) {}

    platform::Descend visit(const platform::WalkFolder& folder, const platform::WalkEntry& entry) override {
        // Enters the folder without listing it yet; folderDone() adds it after its contents, so /a
        // holding b/y gives /a/b/y, then /a/b, and last /a from the chosen entry.
        if (entry.stat.isFolder()) return {true, nullptr};
        append(entry.path(folder));
        return {};
    }
    void folderDone(const platform::WalkFolder& folder) override {
        // Depth 0 is the chosen folder, which buildRunList() adds itself. A folder already listed
        // by appendEarly() must not appear twice.
        if (folder.depth > 0 && !early_.count(folder.path)) append(folder.path);
    }
    // A folder that could not be read (to its end) or was not entered is an item all the same, so that the
    // folders above it are not reported erased.
    void unreadable(const std::string& path, int, void*) override { appendEarly(path); }
    void notEntered(const std::string& path, platform::NotEntered, void*) override { appendEarly(path); }

  private:
    void append(const std::string& path) {
        // The folder mark is set for files too; the runner looks at the entry on disk and uses the
        // mark only when it finds a folder. An entry that has vanished since the walk saw it is
        // left out.
        if (auto item = buildFileObj(path, true)) out_.push_back(std::move(*item));
    }
    void appendEarly(const std::string& path) {
        // The set lets a folder reported more than once become a single item.
        if (path != root_ && early_.insert(path).second) append(path);
    }

    std::vector<FileObj>& out_;
    std::string root_;  // the chosen folder: its own item comes from the list
    std::set<std::string> early_;
};

}  // namespace

std::vector<FileObj> buildRunList(const std::vector<FileObj>& chosen, std::stop_token stop) {
    platform::WalkPolicy policy;
    policy.followLinks = false;
    policy.followRootLink = false;
    policy.oneFileSystem = true;
    std::vector<FileObj> items;
    for (const auto& entry : chosen) {
        if (stop.stop_requested()) break;
        // Links and "*.app" folders are passed on as single items, so a link's target is not
        // listed and a bundle is left whole for the runner.
        if (entry.isDir && !entry.isSymbolicLink && pathExtension(entry.url) != "app") {
            Expansion expansion(items, entry.url);
            platform::directoryReader().walk(entry.url, policy, expansion, stop);
        }
        // Added after its contents, because the runner removes a folder only once it is empty.
        items.push_back(entry);
    }
    return items;
}

}  // namespace mm
