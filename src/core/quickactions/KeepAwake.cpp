/*
 * Keeps the display awake by holding at most one idle inhibit, whose cookie doubles as the flag: a
 * value means on. The public functions take the lock, and the two helpers expect it to be held
 * already.
 */
#include "core/quickactions/KeepAwake.h"

#include <cstdint>
#include <mutex>
#include <optional>

#include "core/common/Log.h"
#include "core/quickactions/Texts.h"
#include "platform/Inhibit.h"

namespace mm {

namespace {

std::mutex gLock;
std::optional<uint32_t> gCookie;  // the one inhibit held while the flag is on

void PreventSleep() {
    if (gCookie) return;
    // A refusal leaves the cookie empty, so the next attempt asks again.
    gCookie = platform::idleInhibitor().inhibit(quickactionstexts::kApplicationName,
                                                quickactionstexts::kAssertionName);
    if (gCookie) logLine(quickactionstexts::kLogPreventSleep);
}

void ReleasePreventObj() {
    if (!gCookie) return;
    platform::idleInhibitor().release(*gCookie);
    gCookie.reset();
}

}  // namespace

bool keepAwake() {
    std::lock_guard guard(gLock);
    return gCookie.has_value();
}

bool enablePowerSave(bool on) {
    std::lock_guard guard(gLock);
    if (on) {
        PreventSleep();
    } else {
        ReleasePreventObj();
    }
    return gCookie.has_value();
}

}  // namespace mm
