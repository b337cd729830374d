/*
 * Each open turns the key list, as it stands at that moment, into a table of keys with read
 * functions and hands it to a connection. Later edits of the list reach only connections opened
 * afterwards.
 */
#pragma once
// A controller whose keys a test lists: name, type and value bytes (or none, for a key that fails its read).
#include <optional>
#include <string>
#include <vector>

#include "platform/SmcKeyTable.h"
#include "platform/fake/ScopedFake.h"

namespace mm::platform {

class FakeSmcController final : public SmcController {
  public:
    struct Key {
        std::string name;  // four characters
        uint32_t type = kSmcTypeSp78;
        std::optional<std::vector<uint8_t>> value;
    };

    std::unique_ptr<SmcConnection> open(int32_t& result) override {
        // Counted before the presence check, so refused opens are included.
        ++opens;
        if (!present) {
            result = kIOReturnNotFound;
            return nullptr;
        }
        result = kIOReturnSuccess;
        std::vector<SmcKey> table;
        for (const Key& k : keys) {
            SmcKey key;
            key.key = smcKeyFromName(k.name);
            key.dataType = k.type;
            // A key without a value still gets a size, 2 bytes, so it is listed although its read
            // fails.
            key.dataSize = k.value ? static_cast<uint32_t>(k.value->size()) : 2;
            // The value is captured as a copy, because k refers to a list the test may change
            // while the connection lives.
            key.read = [value = k.value](std::vector<uint8_t>& bytes) {
                if (value) bytes = *value;
                return value.has_value();
            };
            table.push_back(std::move(key));
        }
        return std::make_unique<SmcKeyTableConnection>(std::move(table));
    }

    bool present = true;
    std::vector<Key> keys;
    int opens = 0;
};

using ScopedFakeSmcController = ScopedFake<FakeSmcController, SmcController, setSmcController>;

}  // namespace mm::platform
