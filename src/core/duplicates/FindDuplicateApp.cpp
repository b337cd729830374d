/*
 * Finds bundles with the same contents. Each bundle is walked into a record of its files and their
 * total size, and one that cannot be read in full is dropped. The records are then taken in order
 * as pivots, and each pivot is compared only with untaken bundles of equal total size. CompareDir
 * goes from cheap to costly: file counts, then head checksums, then whole contents where size and
 * head agree. The current path is kept under a lock, and progress and stop are atomics, so other
 * threads can use them during a search.
 */
#include "core/duplicates/FindDuplicateApp.h"

#include <map>
#include <unordered_map>

#include "platform/DirectoryReader.h"

namespace mm {

FindDuplicateApp::FindDuplicateApp(ReadObserver* observer) : m_algorithm(observer) {}

std::string FindDuplicateApp::m_CurrentSearchFile() const {
    std::lock_guard guard(m_pathLock);
    return m_currentSearchFile;
}

void FindDuplicateApp::setCurrentSearchFile(const std::string& path) {
    std::lock_guard guard(m_pathLock);
    m_currentSearchFile = path;
}

namespace {

// Collects a bundle's files. A folder inside that cannot be read makes the whole bundle unlisted: files
// it did not see could differ, and the bundle must not pass for a copy of another.
class BundleContents : public platform::WalkVisitor {
  public:
    explicit BundleContents(AppAttrbItem& out) : out_(out) {}
    platform::Descend visit(const platform::WalkFolder& folder, const platform::WalkEntry& entry) override {
        // Folders are entered but not recorded, so an empty folder has no effect on the
        // comparison.
        if (entry.stat.kind == platform::EntryKind::Folder) return {true, nullptr};
        if (entry.stat.kind == platform::EntryKind::Link) {
            const std::string name(entry.name);
            // The link's target decides here: a link to a folder is left out, while one to a file,
            // or one whose target cannot be looked up, is recorded with the size from the entry
            // itself.
            const auto target = platform::directoryReader().statAt(folder.fd, name.c_str(), true);
            if (target && target->isFolder()) return {};
        }
        out_.DirectorySize += entry.stat.size;
        out_.AllFileInDirectory.emplace_back(entry.path(folder), entry.stat.size,
                                             std::chrono::system_clock::time_point{});
        return {};
    }
    void unreadable(const std::string&, int, void*) override { complete_ = false; }
    void notEntered(const std::string&, platform::NotEntered, void*) override { complete_ = false; }
    bool complete() const { return complete_; }

  private:
    AppAttrbItem& out_;
    bool complete_ = true;
};

}  // namespace

bool FindDuplicateApp::getAllFilePathName(const std::string& path, AppAttrbItem& out) {
    BundleContents contents(out);
    const platform::WalkResult result = platform::directoryReader().walk(path, {}, contents);
    return result.rootEntered && contents.complete();
}

void FindDuplicateApp::InitInputAppDirectory(const std::vector<ListedBundle>& bundles) {
    m_AppCount = bundles.size();
    for (const ListedBundle& bundle : bundles) {
        auto item = std::make_shared<AppAttrbItem>();
        item->DirectoryPathName = bundle.path;
        item->DirectoryName = std::string(lastPathComponent(bundle.path));
        item->throughLink = bundle.throughLink;
        // A failed walk may have filled part of the record; it is dropped here with the item, yet
        // the bundle still counts in m_AppCount.
        if (getAllFilePathName(bundle.path, *item)) m_AllAppItem.push_back(std::move(item));
    }
}

bool FindDuplicateApp::ensureHeads(AppAttrbItem& item) {
    for (fileAttrbItem& file : item.AllFileInDirectory) {
        // Heads already in the record are not read again, and the first failed read ends the work,
        // which makes CompareDir answer false.
        if (file.md5_1k == 0 && !m_algorithm.getMD5_1K(file)) return false;
    }
    return true;
}

bool FindDuplicateApp::CompareDir(AppAttrbItem* one, AppAttrbItem* other) {
    if (one == nullptr || other == nullptr) return false;
    if (one->AllFileInDirectory.size() != other->AllFileInDirectory.size()) return false;
    // Checksums stay in the records, so a bundle compared with several others is read once.
    if (!ensureHeads(*one) || !ensureHeads(*other)) return false;
    // Partners for a file come from the other bundle's files of equal size and head, in their order.
    std::map<std::pair<uint64_t, uint64_t>, std::vector<fileAttrbItem*>> partners;
    // The pointers lead into the other bundle's vector, which must not grow or shrink while they
    // are in use.
    for (fileAttrbItem& file : other->AllFileInDirectory)
        partners[{file.fileSize, file.md5_1k}].push_back(&file);
    for (fileAttrbItem& file : one->AllFileInDirectory) {
        auto found = partners.find({file.fileSize, file.md5_1k});
        if (found == partners.end()) return false;
        auto& list = found->second;
        bool matched = false;
        for (auto it = list.begin(); it != list.end(); ++it) {
            // The whole file is read only once a partner of equal size and head is at hand. If
            // this read fails the bundles cannot be matched, whereas an unreadable partner is
            // merely skipped in favour of the next one.
            if (file.md5 == 0 && !m_algorithm.getMD5(file)) return false;
            if ((*it)->md5 == 0 && !m_algorithm.getMD5(**it)) continue;
            if (fileAttrbItem::isEqual(&file, *it)) {
                // A used partner is removed so it cannot serve twice: contents A, A, B do not
                // match A, B, B, because the second A finds no A left. The erase invalidates the
                // iterator, so the loop must end right after it.
                list.erase(it);
                matched = true;
                break;
            }
        }
        if (!matched) return false;
    }
    return true;
}

void FindDuplicateApp::FindAppInArray(const std::vector<ListedBundle>& bundles, std::vector<AppGroup>& out) {
    InitInputAppDirectory(bundles);
    if (m_AppCount == 0) return;
    std::unordered_map<uint64_t, std::vector<size_t>> bySize;
    // Indexes go in ascending, so candidates, and with them the matches of a group, come out in
    // list order.
    for (size_t at = 0; at < m_AllAppItem.size(); ++at) bySize[m_AllAppItem[at]->DirectorySize].push_back(at);
    std::vector<uint8_t> taken(m_AllAppItem.size(), 0);
    uint64_t remaining = m_AllAppItem.size();
    for (size_t pivot = 0; pivot < m_AllAppItem.size() && !m_StopSearch.load(); ++pivot) {
        if (taken[pivot]) continue;
        // Marked before the candidates are tried, since the pivot stands in its own size list and
        // would otherwise match itself.
        taken[pivot] = 1;
        --remaining;
        AppAttrbItem* item = m_AllAppItem[pivot].get();
        setCurrentSearchFile(item->DirectoryPathName);
        std::vector<size_t> matches;
        for (size_t candidate : bySize[item->DirectorySize]) {
            if (!taken[candidate] && CompareDir(item, m_AllAppItem[candidate].get()))
                matches.push_back(candidate);
        }
        if (!matches.empty()) {
            AppGroup group;
            for (size_t match : matches) {
                taken[match] = 1;
                group.push_back(m_AllAppItem[match]);
            }
            remaining -= matches.size();
            group.push_back(m_AllAppItem[pivot]);
            out.push_back(std::move(group));
        }
        // Dropped bundles count as done from the start: with 4 bundles, 1 of them dropped,
        // remaining begins at 3, and a first pivot without matches gives (4 - 2) * 100 / 4 = 50.
        m_Progress.store(static_cast<uint32_t>((m_AppCount - remaining) * 100 / m_AppCount));
    }
}

}  // namespace mm
