#include "core/duplicates/GetFileList.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/common/Log.h"

namespace mm {

namespace {

const char* const kSystemFolders[] = {"Library", "Developer", "System", "Volumes", "bin", "sbin"};

struct Entry {
    std::string name;
    unsigned char type;
};

std::string joinPath(const std::string& folder, const std::string& name) {
    if (!folder.empty() && folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

bool readEntries(const std::string& folder, std::vector<Entry>& entries) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        logLine(
            format("get contents Of Directory At Path failed%s: %s", folder.c_str(), std::strerror(errno)));
        return false;
    }
    while (dirent* entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        entries.push_back({entry->d_name, entry->d_type});
    }
    closedir(dir);
    return true;
}

// The entry's own type (links not followed); DT_UNKNOWN when it has vanished.
unsigned char ownType(const std::string& path, unsigned char reported) {
    if (reported != DT_UNKNOWN) return reported;
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) return DT_UNKNOWN;
    if (S_ISLNK(info.st_mode)) return DT_LNK;
    if (S_ISDIR(info.st_mode)) return DT_DIR;
    return DT_REG;
}

std::string upper(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::toupper(c); });
    return out;
}

bool isBundleName(std::string_view component) {
    return upper(pathExtension(component)) == "APP";
}

// Length of the path up to the end of its first bundle component; 0 when there is none.
size_t outermostBundleLength(const std::string& path) {
    size_t start = 0;
    while (start < path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (end > start && isBundleName(std::string_view(path).substr(start, end - start))) return end;
        start = end + 1;
    }
    return 0;
}

}  // namespace

std::string getFileList::m_CurrentPath() const {
    std::lock_guard guard(m_pathLock);
    return m_currentPath;
}

void getFileList::setM_CurrentPath(const std::string& path) {
    std::lock_guard guard(m_pathLock);
    m_currentPath = path;
}

bool getFileList::IsHiddenFile(const std::string& path) {
    return (!path.empty() && path.front() == '.') || path.find("/.") != std::string::npos;
}

bool getFileList::IsSystemDirectory(const std::string& path) {
    std::string_view rest = path;
    if (!rest.empty() && rest.front() == '/') {
        rest.remove_prefix(1);
        while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
    }
    const std::string first = upper(rest.substr(0, rest.find('/')));
    return std::any_of(std::begin(kSystemFolders), std::end(kSystemFolders),
                       [&](const char* name) { return upper(name) == first; });
}

bool getFileList::IsAppDirectory(const std::string& path) {
    return isBundleName(path);
}

bool getFileList::HasAppDirectory(const std::string& path) {
    return outermostBundleLength(path) != 0;
}

bool getFileList::getAppDirectory(const std::string& path, std::vector<std::string>& outArray,
                                  uint64_t limitSize) {
    const size_t length = outermostBundleLength(path);
    if (length == 0) return false;
    std::string bundle = path.substr(0, length);
    if (m_recordedBundles.count(bundle) != 0) return true;
    struct stat info;
    if (lstat(path.c_str(), &info) == 0 && static_cast<uint64_t>(info.st_size) > limitSize) {
        m_recordedBundles.insert(bundle);
        outArray.push_back(std::move(bundle));
    }
    return true;
}

bool getFileList::walkBelow(const std::string& folder, const Sink& sink) {
    // An explicit stack instead of recursion: a folder chain thousands deep must not exhaust the C++
    // stack, and each folder is read whole and closed before descending so descriptors stay few.
    struct Frame {
        std::string path;
        std::vector<Entry> entries;
        size_t next = 0;
    };
    std::vector<Frame> stack;
    auto enter = [&](const std::string& path) {
        if (stopped()) return false;
        setM_CurrentPath(path);
        Frame frame{path, {}, 0};
        if (!readEntries(path, frame.entries)) return false;
        stack.push_back(std::move(frame));
        return true;
    };
    if (!enter(folder)) return false;
    while (!stack.empty()) {
        // Whatever would still be walked after a stop is dropped by the listing anyway.
        if (stopped()) return true;
        Frame& top = stack.back();
        if (top.next == top.entries.size()) {
            std::string done = std::move(top.path);
            stack.pop_back();
            if (!stack.empty()) sink(done, true);
            continue;
        }
        const Entry& entry = top.entries[top.next++];
        std::string full = joinPath(top.path, entry.name);
        switch (ownType(full, entry.type)) {
            case DT_LNK:
            case DT_UNKNOWN:
                break;
            case DT_DIR:
                enter(full);
                break;
            default:
                sink(full, false);
                break;
        }
    }
    return true;
}

bool getFileList::walkTopLevel(const std::string& path, const Sink& sink) {
    std::vector<Entry> entries;
    if (!readEntries(path, entries)) return false;
    for (const Entry& entry : entries) {
        const std::string full = joinPath(path, entry.name);
        struct stat info;
        if (stat(full.c_str(), &info) != 0) {
            logLine(format("directory not exsts:%s", full.c_str()));
            continue;
        }
        if (!S_ISDIR(info.st_mode)) {
            sink(full, false);
            continue;
        }
        const bool hiddenAllowed = m_bSearchHiddenFile || !IsHiddenFile(full);
        const bool systemAllowed = m_bSearchSystemDirectory || path != "/" || !IsSystemDirectory(full);
        if (hiddenAllowed && systemAllowed) walkBelow(full, sink);
    }
    return true;
}

bool getFileList::getSubpathsOfDirectoryAtPath(std::vector<std::string>& resultArray,
                                               const std::string& folder) {
    if (folder.empty()) return false;
    return walkBelow(folder, [&](const std::string& path, bool) { resultArray.push_back(path); });
}

bool getFileList::getDirectoryAtPath(const std::string& path, std::vector<std::string>& resultArray) {
    if (path.empty()) return false;
    return walkTopLevel(path, [&](const std::string& entry, bool) { resultArray.push_back(entry); });
}

void getFileList::takePath(const std::string& path, bool isFolder, std::vector<fileAttrbItem>& fileArray,
                           std::vector<std::string>& directoryArray, uint64_t limittedSize) {
    if (!m_bSearchHiddenFile && IsHiddenFile(path)) return;
    if (getAppDirectory(path, directoryArray, limittedSize)) return;
    if (isFolder) return;
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) return;
    // Only regular files (and the links of the first level, measured by their own size) have content
    // to compare; a device or a pipe must never be opened for reading.
    if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) return;
    const auto size = static_cast<uint64_t>(info.st_size);
    if (size <= limittedSize) return;
    logLine(format("file:%s filesize:%llu", path.c_str(), static_cast<unsigned long long>(size)));
    const auto modified =
        std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec)));
    fileArray.emplace_back(path, size, modified);
}

bool getFileList::getListAtPath(const std::string& path, std::vector<fileAttrbItem>& fileArray,
                                std::vector<std::string>& directoryArray, uint64_t limittedSize) {
    m_bStopSearch.store(false);
    if (path.empty()) return false;
    m_recordedBundles = {directoryArray.begin(), directoryArray.end()};
    // Each walked path is judged as soon as it is met rather than after the whole walk: the same paths
    // in the same order, without holding every path of the tree in memory at once.
    return walkTopLevel(path, [&](const std::string& entry, bool isFolder) {
        if (stopped()) return;
        takePath(entry, isFolder, fileArray, directoryArray, limittedSize);
    });
}

}  // namespace mm
