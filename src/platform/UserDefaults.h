#pragma once
// User defaults of the application, stored on this host as a property list per user, plus the
// read-only system values ("AppleLanguages", "AppleInterfaceStyle").
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/common/PropertyList.h"

namespace mm::platform {

class UserDefaults {
  public:
    virtual ~UserDefaults() = default;
    virtual std::optional<plist::Value> objectForKey(const std::string& key) const = 0;
    virtual void setObject(const std::string& key, plist::Value value) = 0;
    virtual void removeObject(const std::string& key) = 0;
    // Writes pending changes to disk; answers whether that worked.
    virtual bool synchronize() = 0;
    // The user's preferred languages, most preferred first (read-only "AppleLanguages").
    virtual std::vector<std::string> appleLanguages() const = 0;

    // The value when it is a string, else nullopt.
    std::optional<std::string> stringForKey(const std::string& key) const;
};

// The process-wide defaults: the host's unless a test installs others (nullptr restores the host's).
UserDefaults& userDefaults();
void setUserDefaults(std::shared_ptr<UserDefaults> defaults);
void installHost(std::shared_ptr<UserDefaults> (*makeHost)());

}  // namespace mm::platform
