#pragma once
// The host's administrator authority: a launcher (polkit's pkexec) starts our privileged helper, whose
// start is the consent; the helper then removes paths sent over a pipe until the session ends.
#include <string>
#include <vector>

#include "platform/AdminAuthority.h"

namespace mm::platform {

class LinuxAdminAuthority final : public AdminAuthority {
  public:
    // `launcher` is put before the helper's path ({"pkexec"} on the host; empty runs the helper as the
    // current user, which tests use). An empty `helperPath` means the helper among the resources.
    LinuxAdminAuthority(std::vector<std::string> launcher, std::string helperPath);
    ConsentResult requestConsent() override;

  private:
    std::vector<std::string> launcher_;
    std::string helperPath_;
};

}  // namespace mm::platform
