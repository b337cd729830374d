// libFuzzer target: any bytes given to the property-list reader give a value or nothing, never a crash,
// an overflowing stack or unbounded memory; whatever is read can be written out again in both forms.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/common/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto value = mm::plist::parse(std::string(reinterpret_cast<const char*>(data), size));
    if (value) {
        mm::plist::parse(mm::plist::toXml(*value));
        mm::plist::parse(mm::plist::toBinary(*value));
    }
    return 0;
}
