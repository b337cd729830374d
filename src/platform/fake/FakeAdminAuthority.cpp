/*
 * Grants or refuses consent in memory and passes a session's removals to the authority that made
 * it. A session keeps only a reference, so the authority must outlive it.
 */
#include "platform/fake/FakeAdminAuthority.h"

namespace mm::platform {

class FakeAdminSession final : public AdminSession {
  public:
    explicit FakeAdminSession(FakeAdminAuthority& owner) : owner_(owner) {}
    bool removeItem(const std::string& path, std::string* error) override {
        // Recorded before the attempt, so removedPaths also lists paths whose removal failed.
        owner_.record(path);
        // The remover must be set by now: calling an empty std::function throws.
        return owner_.remover(path, error);
    }
    bool isAlive() const override { return true; }

  private:
    FakeAdminAuthority& owner_;
};

ConsentResult FakeAdminAuthority::requestConsent() {
    ++consentRequests;
    // A refused request has already been counted.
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

ScopedFakeAdminAuthority::ScopedFakeAdminAuthority(FakeAdminAuthority::Remover remover)
    : authority_(std::make_shared<FakeAdminAuthority>()) {
    authority_->remover = std::move(remover);
    setAdminAuthority(authority_);
}

ScopedFakeAdminAuthority::~ScopedFakeAdminAuthority() {
    setAdminAuthority(nullptr);
}

}  // namespace mm::platform
