/*
 * Checks, before an erase, whether a file can be written and whether its entry can be removed from
 * its folder; the first check may change the file's mode.
 */
#include "core/shredder/ErasePermissions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/common/PathNames.h"
#include "platform/UniqueFd.h"

namespace mm {

bool checkPermissions(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return true;
    // Opening without O_TRUNC tests write access and leaves the content as it is.
    platform::UniqueFd fd(::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd || (errno != EACCES && errno != EPERM)) return true;
    return ::chmod(path.c_str(), S_IRUSR | S_IWUSR) == 0;
}

bool isDeletableFileAtPath(const std::string& path) {
    const std::string folder = parentPath(path);
    const std::string item = folder + "/" + std::string(lastPathComponent(path));
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return false;
    struct stat dir {};
    struct stat entry {};
    if (::stat(folder.c_str(), &dir) != 0 || ::lstat(item.c_str(), &entry) != 0) return false;
    const uid_t me = ::geteuid();
    // In a folder like /tmp (mode 1777, owned by root) an ordinary user may remove only entries of
    // their own.
    return !(dir.st_mode & S_ISVTX) || me == 0 || entry.st_uid == me || dir.st_uid == me;
}

}  // namespace mm
