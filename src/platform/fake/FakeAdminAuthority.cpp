#include "platform/fake/FakeAdminAuthority.h"

#include "core/removal/RemoveTree.h"

namespace mm::platform {

class FakeAdminSession final : public AdminSession {
  public:
    explicit FakeAdminSession(FakeAdminAuthority& owner) : owner_(owner) {}
    bool removeItem(const std::string& path, std::string* error) override {
        owner_.record(path);
        if (owner_.remover) return owner_.remover(path, error);
        return removal::removeTreeNoFollow(path, error);
    }
    bool isAlive() const override { return true; }

  private:
    FakeAdminAuthority& owner_;
};

ConsentResult FakeAdminAuthority::requestConsent() {
    ++consentRequests;
    if (refuse) return {nullptr, 126};
    return {std::make_unique<FakeAdminSession>(*this), 0};
}

std::vector<std::string> FakeAdminAuthority::removedPaths() const {
    std::lock_guard guard(lock_);
    return removed_;
}

void FakeAdminAuthority::record(const std::string& path) {
    std::lock_guard guard(lock_);
    removed_.push_back(path);
}

ScopedFakeAdminAuthority::ScopedFakeAdminAuthority() : authority_(std::make_shared<FakeAdminAuthority>()) {
    setAdminAuthority(authority_);
}

ScopedFakeAdminAuthority::~ScopedFakeAdminAuthority() {
    setAdminAuthority(nullptr);
}

}  // namespace mm::platform
