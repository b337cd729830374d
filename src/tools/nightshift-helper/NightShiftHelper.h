#pragma once
// The night-shift helper: `nightshift-helper [strength]` turns the display's night light on at
// strength percent, or off for 0. It never fails and never prints.
#include <functional>
#include <memory>
#include <string_view>

#include "platform/BlueLightClient.h"

namespace mm::nightshift {

using ClientFactory = std::function<std::unique_ptr<platform::BlueLightClient>()>;

// The leading decimal number of `text` ("50", " 12.5x", "-3", "1e2"), 0 when it has none.
float readDecimal(std::string_view text);

// Applies argv[1] (further arguments are ignored) through one client made by `makeClient`; with no
// argument nothing is made and nothing changes. Always answers the exit status 0.
int runNightShiftHelper(int argc, const char* const* argv, const ClientFactory& makeClient);

}  // namespace mm::nightshift
