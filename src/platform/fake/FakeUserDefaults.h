#pragma once
// User defaults held in memory; the read-only system values are whatever the test sets.
#include <mutex>

#include "platform/UserDefaults.h"
#include "platform/fake/ScopedFake.h"

namespace mm::platform {

class FakeUserDefaults final : public UserDefaults {
  public:
    // Set before use: the answers for "AppleLanguages" and "AppleInterfaceStyle" (nullopt = absent).
    std::vector<std::string> languages{"en"};
    std::optional<std::string> interfaceStyle;

    std::optional<plist::Value> objectForKey(const std::string& key) const override;
    void setObject(const std::string& key, plist::Value value) override;
    void removeObject(const std::string& key) override;
    bool synchronize() override;
    std::vector<std::string> appleLanguages() const override { return languages; }

    // What has been stored (a copy), and how often synchronize() was called.
    plist::Dictionary stored() const;
    int synchronizeCount() const;

  private:
    mutable std::mutex lock_;
    plist::Dictionary values_;
    int synchronizeCount_ = 0;
};

using ScopedFakeUserDefaults = ScopedFake<FakeUserDefaults, UserDefaults, setUserDefaults>;

}  // namespace mm::platform
