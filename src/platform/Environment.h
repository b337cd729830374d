#pragma once
// Where the system's paths and identity come from. Every absolute system path goes through
// systemPath(), so a root prefix (MM_ROOT) can re-root the whole system onto a fixture tree.
#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace mm::platform {

struct OsVersion {
    int major = 0;
    int minor = 0;
    int bugFix = 0;
};

class Environment {
  public:
    virtual ~Environment() = default;
    virtual std::string home() const = 0;
    virtual std::string loginName() const = 0;
    virtual uid_t userId() const = 0;
    virtual std::string temporaryFolder() const = 0;
    // The macOS version the platform layer emulates; nullopt when it cannot be told.
    virtual std::optional<OsVersion> osVersion() const = 0;
    // "" for "/"; otherwise a folder without a trailing slash that stands in for "/".
    virtual std::string rootPrefix() const = 0;
    // Reads an environment variable of the process (nullopt when unset).
    virtual std::optional<std::string> variable(std::string_view name) const = 0;

    // An absolute system path ("/Library/Caches") under the root prefix.
    std::string systemPath(std::string_view absolute) const;
    // "~" or "~/x" with the home folder written out; other paths unchanged.
    std::string expandTilde(std::string_view path) const;
};

// The process-wide environment: the host's by default, replaced by tests.
Environment& environment();
void setEnvironment(std::shared_ptr<Environment> env);
void installHost(std::shared_ptr<Environment> (*makeHost)());

}  // namespace mm::platform
