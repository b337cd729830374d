#pragma once
// Shared stateless helpers. CommUti is a namespace so that each module can add its own members
// (the junk cleaner adds its location lists) while callers still write CommUti::member(...).
#include <cstdint>
#include <string>
#include <string_view>

namespace mm::CommUti {

// Size texts: decimal units (1 KB = 1000 bytes), two decimals, divisions in single precision.
std::string convertVolSpace(uint64_t bytes);
std::string longlongDiskSize(int64_t bytes);
std::string longlongConvertVolSpace(int64_t bytes);
// Reads a size text back; anything it cannot read (including " byte" texts) gives 0.
uint64_t volSpaceFromString(std::string_view text);

}  // namespace mm::CommUti

namespace mm {
std::string convertSize2String(uint64_t bytes);
}
