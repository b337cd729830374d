#pragma once
// The displays' backlights: each one's brightness as a fraction, and setting it.
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mm::platform {

struct BacklightDisplay {
    std::string name;         // the kernel's name of the backlight ("intel_backlight")
    double brightness = 0;    // 0…1
};

class Backlight {
  public:
    virtual ~Backlight() = default;
    // The displays with a backlight, in a stable order (the first is the built-in one where there is one).
    virtual std::vector<BacklightDisplay> displays() = 0;
    // Sets display `index` to `fraction` (0…1); answers whether it took.
    virtual bool setBrightness(size_t index, double fraction) = 0;
};

Backlight& backlight();
void setBacklight(std::shared_ptr<Backlight> instance);
void installHost(std::shared_ptr<Backlight> (*makeHost)());

}  // namespace mm::platform
