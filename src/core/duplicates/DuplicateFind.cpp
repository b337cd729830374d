/*
 * Runs the phases one after another on the caller's thread: the listing fills a file array and a
 * bundle array, the bundles are compared, and the file array is then cut down to the grouped files
 * and becomes the result. A stop travels as a flag tested between the phases, as a flag on the
 * object of the current phase, and as a token for the listing and the file phase. Nothing resets
 * the flag or the token, so a stopped object stays stopped.
 */
#include "core/duplicates/DuplicateFind.h"

#include "core/common/Log.h"
#include "core/duplicates/FilePhase.h"
#include "platform/BlockDevices.h"
#include "platform/DirectoryReader.h"

namespace mm {

void duplicateFind::setSearchOption(bool searchHiddenFile, bool searchSystemDirectory) {
    m_bSearchHiddenFile = searchHiddenFile;
    m_bSearchSystemDirectory = searchSystemDirectory;
}

void duplicateFind::searchDuplicateFileAtPath(const std::string& path, uint64_t limittedSize) {
    const auto folder = platform::directoryReader().statPath(path, true);
    if (!folder || !folder->isFolder()) return;
    m_path = path;
    m_device = folder->device;
    m_limittedSize = limittedSize;
    const bool result = _searchDuplicateFile();
    logLine(format("findDuplicate result:%d", result ? 1 : 0));
}

bool duplicateFind::_searchDuplicateFile() {
    {
        std::lock_guard guard(m_phaseLock);
        m_fileList = std::make_unique<getFileList>();
        m_fileList->m_bSearchHiddenFile = m_bSearchHiddenFile;
        m_fileList->m_bSearchSystemDirectory = m_bSearchSystemDirectory;
        // A stop that came before the lister existed could not reach it through the pointer; the
        // token handed over here is already requested then.
        m_fileList->setOuterStop(m_stopSource.get_token());
    }
    const bool listed =
        !m_Stop.load() && m_fileList->listAtPath(m_path, m_allFileArray, DirectoryArray, m_limittedSize);
    // Taken before the lister is released, and also when the listing failed or was stopped.
    m_unreadableFolders = m_fileList->unreadableFolders();
    {
        std::lock_guard guard(m_phaseLock);
        m_fileList.reset();
    }
    if (!m_Stop.load()) {
        if (DirectoryArray.empty()) {
            // Bundles make up half of the progress, so without this a folder that has none would
            // end at 50.
            m_iAppProgress.store(100);
        } else {
            getDuplicateApp(DirectoryArray);
        }
    }
    if (!listed) return false;
    if (m_Stop.load()) return listed;
    if (m_allFileArray.empty()) return false;

    m_allFileCount.store(m_allFileArray.size());
    std::vector<uint32_t> groups;
    // Must run without m_phaseLock held: the path callback takes it, and the mutex is not
    // recursive. A device that does not tell whether it rotates counts as one that does not.
    FilePhase phase(m_allFileArray,
                    {m_stopSource.get_token(), m_iProgress,
                     [this](const std::string& path) { setCurrentSearchPath(path); }, m_observer,
                     m_checksumThreads, platform::blockDevices().isRotational(m_device).value_or(false)});
    phase.run(groups);
    // The listing becomes the result: only the grouped files stay, in group order.
    m_allFileArray.select(std::move(groups));
    m_duplicateFiles = std::move(m_allFileArray);
    m_allFileArray = ListedFiles();
    return listed;
}

void duplicateFind::getDuplicateApp(const std::vector<ListedBundle>& bundles) {
    {
        std::lock_guard guard(m_phaseLock);
        m_findDuplicateApp = std::make_unique<FindDuplicateApp>(m_observer);
        // stopSearch() sets m_Stop under this same lock, so a stop either finds the new object or
        // is seen here.
        if (m_Stop.load()) m_findDuplicateApp->m_StopSearch.store(true);
    }
    m_findDuplicateApp->FindAppInArray(bundles, m_allAppArray);
    // Release and the 100 share one lock; between them a poll would read the old 0 and progress
    // would fall back.
    std::lock_guard guard(m_phaseLock);
    m_findDuplicateApp.reset();
    m_iAppProgress.store(100);
}

uint64_t duplicateFind::getProgress() const {
    uint64_t appProgress;
    {
        std::lock_guard guard(m_phaseLock);
        appProgress = m_findDuplicateApp ? m_findDuplicateApp->m_Progress.load() : m_iAppProgress.load();
    }
    // The mean of both halves, rounded down: bundles at 100 and files at 41 give 70.
    return (appProgress + m_iProgress.load()) / 2;
}

void duplicateFind::stopSearch() {
    std::lock_guard guard(m_phaseLock);
    if (m_fileList) m_fileList->stopSearch();
    if (m_findDuplicateApp) m_findDuplicateApp->m_StopSearch.store(true);
    m_Stop.store(true);
    m_stopSource.request_stop();
}

std::optional<std::string> duplicateFind::getCurrentSearchPath() const {
    std::lock_guard guard(m_phaseLock);
    // Until a phase has examined something it knows no path, and the caller keeps the one it has.
    if (m_fileList || m_findDuplicateApp) {
        std::string path =
            m_fileList ? m_fileList->m_CurrentPath() : m_findDuplicateApp->m_CurrentSearchFile();
        if (path.empty()) return std::nullopt;
        return path;
    }
    // Between phases and after the search this is the last path the file phase reported, or
    // nullopt if it reported none.
    return m_CurrentSearchPath;
}

void duplicateFind::setCurrentSearchPath(const std::string& path) {
    std::lock_guard guard(m_phaseLock);
    m_CurrentSearchPath = path;
}

void duplicateFind::getAllDuplicateFile(std::vector<fileAttrbItem>& out) const {
    out.reserve(out.size() + m_duplicateFiles.size());
    for (size_t at = 0; at < m_duplicateFiles.size(); ++at) out.push_back(m_duplicateFiles.item(at));
}

// Appends, so a caller asking twice with the same vector gets each group twice.
void duplicateFind::getAllAppDuplicateDir(std::vector<AppGroup>& out) const {
    out.insert(out.end(), m_allAppArray.begin(), m_allAppArray.end());
}

}  // namespace mm
