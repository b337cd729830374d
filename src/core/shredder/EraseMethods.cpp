/*
 * Keeps the chosen erase method in the preferences and turns a pass count into the erase tool's
 * option word. The index and its pass count are stored side by side, and each is checked again
 * when read, since the preferences may hold anything.
 */
#include "core/shredder/EraseMethods.h"

#include <algorithm>
#include <climits>

#include "core/shredder/Texts.h"
#include "platform/UserDefaults.h"

namespace mm {

namespace {

std::optional<int64_t> storedInteger(const char* key) {
    const auto value = platform::userDefaults().objectForKey(key);
    return value ? value->integerValue() : std::nullopt;
}

}  // namespace

int passesOfMethod(int index) {
    return index >= 0 && index < static_cast<int>(kEraseMethods.size()) ? kEraseMethods[index].passes : 1;
}

void storeEraseMethod(int index) {
    auto& defaults = platform::userDefaults();
    // Index 6 stores 7 passes and tag 6. An index outside the table stores 1 pass, and its tag
    // reads back as 0.
    defaults.setObject(shreddertexts::kEraserTimesKey, plist::Value(passesOfMethod(index)));
    defaults.setObject(shreddertexts::kEraserTimesTagKey, plist::Value(index));
    defaults.synchronize();
}

int storedEraseMethodIndex() {
    const auto index = storedInteger(shreddertexts::kEraserTimesTagKey);
    return index && *index >= 0 && *index < static_cast<int64_t>(kEraseMethods.size()) ? static_cast<int>(*index) : 0;
}

int getEraserTimes() {
    const auto times = storedInteger(shreddertexts::kEraserTimesKey);
    // Capped before narrowing: 4294967296 gives INT_MAX, where a bare cast would give 0.
    return times && *times > 0 ? static_cast<int>(std::min<int64_t>(*times, INT_MAX)) : 1;
}

std::string eraserOptionWord(int passes, bool isSSD) {
    if (isSSD) return "-fsvrz";
    switch (passes) {
        case 35: return "-fvrz";
        case 7: return "-fmvrz";
        case 3: return "-fEvrz";
        default: return "-fsvrz";
    }
}

}  // namespace mm
