/*
 * Stores listed files as small records that point into shared text by offset, and rebuilds paths
 * on request. A folder must be added first, because add() takes the index addFolder() returned.
 * Offsets stay right when the text buffers grow, but a view from folderPath() may not outlive the
 * next addFolder(). select() reorders and shrinks the list in place, after which earlier record
 * indexes no longer hold, while folder indexes do.
 */
#include "core/duplicates/ListedFiles.h"

namespace mm {

uint32_t ListedFiles::addFolder(std::string_view path) {
    folders_.push_back({static_cast<uint32_t>(folderPaths_.size()), static_cast<uint32_t>(path.size())});
    folderPaths_.append(path);
    return static_cast<uint32_t>(folders_.size() - 1);
}

uint32_t ListedFiles::add(uint32_t folder, std::string_view name, uint64_t size, int64_t modified,
                          uint64_t inode, bool throughLink) {
    Record record;
    record.size = size;
    record.modified = modified;
    record.inode = inode;
    record.folder = folder;
    record.nameOffset = static_cast<uint32_t>(names_.appendRun(name.data(), name.size()));
    // Only 16 bits are kept, so a name must be no longer than 65535 bytes.
    record.nameLength = static_cast<uint16_t>(name.size());
    record.throughLink = throughLink;
    records_.push_back(record);
    return static_cast<uint32_t>(records_.size() - 1);
}

std::string_view ListedFiles::folderPath(uint32_t folder) const {
    const Folder& f = folders_[folder];
    return std::string_view(folderPaths_).substr(f.pathOffset, f.pathLength);
}

std::string_view ListedFiles::name(size_t index) const {
    const Record& r = records_[index];
    return r.nameLength == 0 ? std::string_view() : std::string_view(names_.run(r.nameOffset), r.nameLength);
}

std::string ListedFiles::path(size_t index) const {
    std::string out;
    pathInto(index, out);
    return out;
}

void ListedFiles::pathInto(size_t index, std::string& out) const {
    const std::string_view folder = folderPath(records_[index].folder);
    const std::string_view file = name(index);
    out.clear();
    out.reserve(folder.size() + 1 + file.size());
    out.append(folder);
    // A folder path that already ends in a slash gets no second one: "/" and "a" give "/a", "/x"
    // and "a" give "/x/a".
    if (out.empty() || out.back() != '/') out.push_back('/');
    out.append(file);
}

std::chrono::system_clock::time_point ListedFiles::modified(size_t index) const {
    return std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::nanoseconds(records_[index].modified)));
}

fileAttrbItem ListedFiles::item(size_t index) const {
    const Record& r = records_[index];
    fileAttrbItem out(path(index), r.size, modified(index));
    out.md5 = r.md5;
    out.md5_1k = r.md5_1k;
    out.throughLink = r.throughLink;
    return out;
}

// The order must name each index at most once and only existing ones; with a repeated index a
// cycle might never return to its start.
void ListedFiles::select(std::vector<uint32_t> order) {
    // In place: the records not named go to the end (a whole permutation), which is then followed one
    // cycle at a time, `order` marking what has been placed, and cut off.
    const size_t kept = order.size();
    if (kept < records_.size()) {
        std::vector<uint8_t> named(records_.size(), 0);
        for (uint32_t index : order) named[index] = 1;
        for (size_t index = 0; index < records_.size(); ++index) {
            if (!named[index]) order.push_back(static_cast<uint32_t>(index));
        }
    }
    // With records A B C D and order 2, 0, the filled-up order is 2, 0, 1, 3. From start 0, C
    // moves to place 0, B to 2 and the saved A to 1, giving C A B D, which is cut to C A.
    for (size_t start = 0; start < order.size(); ++start) {
        if (order[start] == start) continue;
        // Saved because the first move of the cycle overwrites it, and the last place in the cycle
        // needs it.
        const Record first = records_[start];
        size_t at = start;
        for (;;) {
            const size_t from = order[at];
            order[at] = static_cast<uint32_t>(at);
            if (from == start) {
                records_[at] = first;
                break;
            }
            records_[at] = records_[from];
            at = from;
        }
    }
    records_.truncate(kept);
    // The order now has the old record count, so names are rebuilt only when fewer than half the
    // records stay: 4 of 10 does it, 5 of 10 does not.
    if (kept * 2 < order.size()) {
        Blocks<char, 16> names;
        for (size_t index = 0; index < kept; ++index) {
            Record& record = records_[index];
            // Read through the old offset from the old buffer, so this must come before the offset
            // changes, and names_ may be replaced only after the loop.
            const std::string_view name = this->name(index);
            record.nameOffset = static_cast<uint32_t>(names.appendRun(name.data(), name.size()));
        }
        names_ = std::move(names);
    }
}

}  // namespace mm
