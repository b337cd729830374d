#pragma once
// The session's login-items list of the current user: what starts when the user logs in. The list is
// the only store; a snapshot names its entries in list order, each resolving to the URL it starts
// ("file://" and the percent-escaped path) or to nothing.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mm::platform {

struct LoginListEntry {
    std::string id;                  // names the entry to the list (to remove it)
    std::optional<std::string> url;  // nullopt: the entry does not resolve
};

class LoginItems {
  public:
    virtual ~LoginItems() = default;
    // Every entry in list order; nullopt when the list cannot be obtained.
    virtual std::optional<std::vector<LoginListEntry>> snapshot() = 0;
    // Adds `path` as the last entry; false when the list refuses it.
    virtual bool insertLast(const std::string& path) = 0;
    virtual bool remove(const LoginListEntry& entry) = 0;
    // Calls `changed` (from a thread of the service's own) whenever the list may have changed, until the
    // answered handle is released.
    virtual std::shared_ptr<void> observe(std::function<void()> changed) = 0;
};

// The process-wide list: the host's unless a test installs another (nullptr restores the host's).
LoginItems& loginItems();
void setLoginItems(std::shared_ptr<LoginItems> list);
void installHost(std::shared_ptr<LoginItems> (*makeHost)());

}  // namespace mm::platform
