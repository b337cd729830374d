#pragma once
// The display's night light (warm colour filter): its strength and whether it is on.
#include <memory>

namespace mm::platform {

class BlueLightClient {
  public:
    virtual ~BlueLightClient() = default;
    // `strength` 1 is full; values outside 0 to 1 are handed on as they are. Answers whether it was applied.
    virtual bool setStrength(float strength, bool commit) = 0;
    virtual bool setEnabled(bool enabled) = 0;
};

}  // namespace mm::platform
