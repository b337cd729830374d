#pragma once
// Keeping the display awake: the session's idle inhibit, held until it is released by its cookie.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace mm::platform {

class IdleInhibitor {
  public:
    virtual ~IdleInhibitor() = default;
    // Takes an inhibit of the idle blanking for `application`; nullopt when the session refused it or
    // has no way to take one.
    virtual std::optional<uint32_t> inhibit(const std::string& application, const std::string& reason) = 0;
    // Gives back the inhibit of `cookie`; false when no such inhibit is held.
    virtual bool release(uint32_t cookie) = 0;
};

// The process-wide inhibitor: the host's unless a test installs another (nullptr restores the host's).
IdleInhibitor& idleInhibitor();
void setIdleInhibitor(std::shared_ptr<IdleInhibitor> inhibitor);
void installHost(std::shared_ptr<IdleInhibitor> (*makeHost)());

}  // namespace mm::platform
