#pragma once
// The host's administrator authority: a launcher (polkit's pkexec) starts our privileged helper, whose
// start is the consent; the helper then removes paths sent over a pipe until the session ends.
#include <chrono>
#include <string>
#include <vector>

#include "platform/AdminAuthority.h"

namespace mm::platform {

class LinuxAdminAuthority final : public AdminAuthority {
  public:
    // Long enough for a user to read the dialog and type a password; a launcher that neither starts the
    // helper nor gives up by then is ended, so a removal never waits for ever.
    static constexpr std::chrono::milliseconds kConsentTimeout = std::chrono::minutes(5);

    // `launcher` is put before the helper's path ({"pkexec"} on the host; tests start the helper
    // through "env" with what pkexec would tell it). An empty `helperPath` means the helper among the
    // resources.
    LinuxAdminAuthority(std::vector<std::string> launcher, std::string helperPath,
                        std::chrono::milliseconds consentTimeout = kConsentTimeout);
    ConsentResult requestConsent() override;

  private:
    std::vector<std::string> launcher_;
    std::string helperPath_;
    std::chrono::milliseconds consentTimeout_;
};

}  // namespace mm::platform
