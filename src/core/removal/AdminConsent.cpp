/*
 * Reuses a living administrator session or replaces a dead one, leaving the caller's pointer empty
 * when consent is not given.
 */
#include "core/removal/AdminConsent.h"

#include "core/common/Log.h"

namespace mm {

bool holdConsent(std::unique_ptr<platform::AdminSession>& session, const char* failureLogFormat) {
    if (session && session->isAlive()) return true;
    session.reset();
    platform::ConsentResult consent = platform::adminAuthority().requestConsent();
    if (!consent.session) {
        // The caller's format must fit the status as its only argument.
        logLine(format(failureLogFormat, consent.status));
        return false;
    }
    session = std::move(consent.session);
    return true;
}

}  // namespace mm
