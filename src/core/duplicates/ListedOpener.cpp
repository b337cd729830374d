/*
 * Opens a listed file after telling the observer its path, and logs a failed open. Each call
 * overwrites the path buffer, so threads must not share an opener.
 */
#include "core/duplicates/ListedOpener.h"

#include <fcntl.h>

#include "core/common/Log.h"

namespace mm {

platform::UniqueFd ListedOpener::open(uint32_t index, const char* failure, ReadObserver* observer,
                                      uint64_t* length) {
    files_.pathInto(index, path_);
    if (observer != nullptr) observer->onOpen(path_);
    platform::UniqueFd fd;
    if (content::openAt(AT_FDCWD, path_.c_str(), files_[index].throughLink, fd, length) == content::Opened::Failed)
        logLine(format(failure, path_.c_str()));
    return fd;
}

}  // namespace mm
