/*
 * Builds the search path for started commands and looks programs up on it, folder by folder, so
 * that a tool in the resources folder wins over one of the same name elsewhere.
 */
#include "core/removal/ToolSearchPath.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "platform/Environment.h"
#include "platform/Resources.h"

namespace mm {

std::string toolSearchPath() {
    const std::string own = platform::resourcesFolder();
    const char* processPath = std::getenv("PATH");
    const std::string inherited =
        platform::environment().variable("PATH").value_or(processPath ? processPath : "/usr/bin:/bin");
    return own.empty() ? inherited : own + ":" + inherited;
}

std::optional<std::string> findTool(const std::string& program) {
    if (program.empty()) return std::nullopt;
    if (program.find('/') != std::string::npos) return program;
    std::stringstream folders(toolSearchPath());
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        // An empty entry, as in "/a::/b", means the current folder by PATH convention.
        if (folder.empty()) folder = ".";
        const std::string candidate = folder + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

}  // namespace mm
