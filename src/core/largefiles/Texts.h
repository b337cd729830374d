#pragma once
// The log lines of the large-file engine.

namespace mm {

inline constexpr const char* kDeleteErrorLog = "--delete file error ---::%s";

}  // namespace mm
