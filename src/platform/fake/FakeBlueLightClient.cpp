/*
 * Appends one line of text per call to a list shared with its creator, which can still read it
 * after the client is gone.
 */
#include "platform/fake/FakeBlueLightClient.h"

#include <cstdio>

namespace mm::platform {

FakeBlueLightClient::FakeBlueLightClient(std::shared_ptr<std::vector<std::string>> calls)
    : calls_(std::move(calls)) {}

bool FakeBlueLightClient::setStrength(float strength, bool commit) {
    char text[64];
    // %g drops trailing zeros: 0.5 is written as "0.5" and 1.0 as "1".
    std::snprintf(text, sizeof text, "setStrength %g%s", static_cast<double>(strength),
                  commit ? " commit" : "");
    calls_->push_back(text);
    return true;
}

bool FakeBlueLightClient::setEnabled(bool enabled) {
    calls_->push_back(enabled ? "setEnabled yes" : "setEnabled no");
    return true;
}

}  // namespace mm::platform
