#pragma once
// Keeping an administrator consent: both removers ask for one only when they hold none (or the
// privileged side has gone away), and log the failure with their own text.
#include <memory>

#include "platform/AdminAuthority.h"

namespace mm {

// Yes when `session` holds a live consent, asking for one first if needed. Not locked: callers hold
// their own lock around it.
bool holdConsent(std::unique_ptr<platform::AdminSession>& session, const char* failureLogFormat);

}  // namespace mm
