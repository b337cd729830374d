/*
 * Sets up walks of a folder, hands their results to the caller, and classifies paths by their text
 * alone. The walking itself is done by ListingWalk, in Listing mode for files and bundles and in
 * Raw mode for plain entry paths. Each walk begins with a fresh stop source, so a stop meant for
 * an earlier walk does not end the next. Results reach the caller's containers only after the walk
 * has succeeded, and are added to what is there. One mutex guards the current path and the stop
 * source, which other threads may touch.
 */
#include "core/duplicates/GetFileList.h"

#include <algorithm>

#include "core/duplicates/ListingWalk.h"

namespace mm {

namespace {

const char* const kSystemFolders[] = {"Library", "Developer", "System", "Volumes", "bin", "sbin"};

std::string upper(std::string_view text) {
    std::string out(text);
    // The unsigned char parameter matters: std::toupper is undefined for negative values, which
    // bytes of non-ASCII names can be where char is signed.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::toupper(c); });
    return out;
}

bool isBundleName(std::string_view component) {
    return upper(pathExtension(component)) == "APP";
}

}  // namespace

std::string getFileList::m_CurrentPath() const {
    std::lock_guard guard(m_lock);
    return m_currentPath;
}

void getFileList::setM_CurrentPath(const std::string& path) {
    std::lock_guard guard(m_lock);
    m_currentPath = path;
}

void getFileList::stopSearch() {
    // The lock keeps this from meeting freshStop() halfway through replacing m_stop.
    std::lock_guard guard(m_lock);
    m_stop.request_stop();
}

std::stop_token getFileList::freshStop() {
    std::lock_guard guard(m_lock);
    // A stop source cannot be reset once stopped, so it is replaced; tokens handed out earlier
    // stay tied to the old one.
    m_stop = std::stop_source();
    return m_stop.get_token();
}

// Looks at the first character of each component: "/a/.b/c" is hidden, "/a/b.c" is not. The
// components "." and ".." count as hidden too.
bool getFileList::IsHiddenFile(const std::string& path) {
    size_t start = 0;
    while (start < path.size()) {
        if (path[start] == '.') return true;
        const size_t slash = path.find('/', start);
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return false;
}

bool getFileList::IsSystemDirectory(const std::string& path) {
    std::string_view rest = path;
    if (!rest.empty() && rest.front() == '/') {
        rest.remove_prefix(1);
        while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
    }
    // Only the first component is compared, without regard to case: "/library/Caches" matches,
    // "/Users/x/Library" does not. For "/" or an empty path it is empty and matches nothing.
    const std::string first = upper(rest.substr(0, rest.find('/')));
    return std::any_of(std::begin(kSystemFolders), std::end(kSystemFolders),
                       [&](const char* name) { return upper(name) == first; });
}

bool getFileList::IsAppDirectory(const std::string& path) {
    return isBundleName(path);
}

bool getFileList::HasAppDirectory(const std::string& path) {
    size_t start = 0;
    while (start < path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        // An empty component, from a leading or doubled slash, is skipped. A bundle name counts at
        // any depth, so "/a/Foo.app/b" answers true.
        if (end > start && isBundleName(std::string_view(path).substr(start, end - start))) return true;
        start = end + 1;
    }
    return false;
}

namespace {

// Stops the listing when either the lister's own stop or the caller's comes.
class EitherStop {
  public:
    // If either token is already stopped, its callback runs during construction, so the joined
    // token is stopped from the outset.
    EitherStop(const std::stop_token& own, const std::stop_token& outer)
        : own_(own, Forward{&source_}), outer_(outer, Forward{&source_}) {}
    std::stop_token token() const { return source_.get_token(); }

  private:
    struct Forward {
        std::stop_source* source;
        void operator()() const { source->request_stop(); }
    };
    // Must stay declared before the two callbacks: they may use it while being constructed, and
    // they are unregistered before it is destroyed.
    std::stop_source source_;
    std::stop_callback<Forward> own_;
    std::stop_callback<Forward> outer_;
};

}  // namespace

bool getFileList::listAtPath(const std::string& path, ListedFiles& files, std::vector<ListedBundle>& bundles,
                             uint64_t limittedSize) {
    // Has to live until the walk returns, since its destruction cuts the link to both stops.
    const EitherStop stop(freshStop(), m_outerStop);
    if (path.empty()) return false;
    // Below a hidden component nothing is listed when hidden paths are left out.
    if (!m_bSearchHiddenFile && IsHiddenFile(path))
        return platform::directoryReader().openFolder(path, true).valid();
    ListingWalk walk(*this, ListingWalk::Mode::Listing, limittedSize);
    if (!walk.run(path, true, stop.token())) return false;
    walk.takeListing(files, bundles);
    return true;
}

bool getFileList::getListAtPath(const std::string& path, std::vector<fileAttrbItem>& fileArray,
                                std::vector<std::string>& directoryArray, uint64_t limittedSize) {
    ListedFiles files;
    std::vector<ListedBundle> bundles;
    if (!listAtPath(path, files, bundles, limittedSize)) return false;
    for (size_t at = 0; at < files.size(); ++at) fileArray.push_back(files.item(at));
    // Only the path is passed on; whether the bundle was reached through a link is lost in this
    // form.
    for (ListedBundle& bundle : bundles) directoryArray.push_back(std::move(bundle.path));
    return true;
}

bool getFileList::getDirectoryAtPath(const std::string& path, std::vector<std::string>& resultArray) {
    if (path.empty()) return false;
    ListingWalk walk(*this, ListingWalk::Mode::Raw, 0);
    // This walk listens to stopSearch() alone; the outer stop is joined in only by listAtPath.
    if (!walk.run(path, true, freshStop())) return false;
    for (std::string& entry : walk.takeRaw()) resultArray.push_back(std::move(entry));
    return true;
}

bool getFileList::getSubpathsOfDirectoryAtPath(std::vector<std::string>& resultArray,
                                               const std::string& folder) {
    if (folder.empty()) return false;
    ListingWalk walk(*this, ListingWalk::Mode::Raw, 0);
    // The false sets this walk apart from getDirectoryAtPath: links directly inside the folder are
    // treated like those further down.
    if (!walk.run(folder, false, freshStop())) return false;
    for (std::string& entry : walk.takeRaw()) resultArray.push_back(std::move(entry));
    return true;
}

std::vector<getFileList::Unreadable> getFileList::unreadableFolders() const {
    std::lock_guard guard(m_lock);
    return m_unreadable;
}

}  // namespace mm
