#pragma once
// The walk of the host's DirectoryReader, made of its descriptor-relative calls.
#include <fcntl.h>

#include <stop_token>
#include <string>

#include "platform/DirectoryReader.h"

namespace mm::platform {

// How every folder of a walk is opened: never through a link unless one is followed on purpose.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// What a walk would otherwise find out for itself.
struct WalkTuning {
    bool readingDisk = false;  // walk as one that waits on the disk from its start
};

// How many processors this process may run on (at least 1).
unsigned availableProcessors();

WalkResult walkTree(const DirectoryReader& reader, const std::string& root, const WalkPolicy& policy,
                    WalkVisitor& visitor, std::stop_token stop, void* rootCookie, const WalkTuning& tuning = {});

}  // namespace mm::platform
