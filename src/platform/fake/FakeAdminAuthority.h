#pragma once
// An authority for tests: counts each consent request, can refuse, and "removes" in-process with the
// remover it was given (tests give it the no-follow removal the privileged helper uses, so they see real
// outcomes; the platform layer itself knows nothing of removal).
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/AdminAuthority.h"

namespace mm::platform {

class FakeAdminAuthority final : public AdminAuthority {
  public:
    ConsentResult requestConsent() override;

    std::atomic<int> consentRequests{0};
    std::atomic<bool> refuse{false};
    using Remover = std::function<bool(const std::string&, std::string*)>;
    // How a session removes. A test running as an ordinary user may put a remover here that regains the
    // rights it stands for.
    Remover remover;
    // Paths handed to a session, in order.
    std::vector<std::string> removedPaths() const;

  private:
    friend class FakeAdminSession;
    void record(const std::string& path);
    mutable std::mutex lock_;
    std::vector<std::string> removed_;
};

// Installs a fake authority for the life of a test and restores the host's afterwards.
class ScopedFakeAdminAuthority {
  public:
    explicit ScopedFakeAdminAuthority(FakeAdminAuthority::Remover remover);
    ~ScopedFakeAdminAuthority();
    FakeAdminAuthority* operator->() { return authority_.get(); }
    FakeAdminAuthority& get() { return *authority_; }

  private:
    std::shared_ptr<FakeAdminAuthority> authority_;
};

}  // namespace mm::platform
