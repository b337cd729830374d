#pragma once
// The log lines of the large-file engine.

namespace mm::largefiles {

inline constexpr const char* kDeleteErrorLog = "--delete file error ---::%s";

}  // namespace mm::largefiles
