#pragma once
// `blueutil -p [0|1]`: prints the default adapter's power (1 or 0), or switches it off (0) or on (1).
#include <ostream>
#include <string>
#include <vector>

namespace mm::blueutil {

// Answers the exit status: 0, or 1 with the reason on `err` (no adapter, the switch refused).
int runBlueutil(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace mm::blueutil
