#pragma once
// The night light of GNOME's colour plugin, switched through `gsettings`.
#include <optional>
#include <string>
#include <vector>

#include "platform/BlueLightClient.h"

namespace mm::platform {

// The colour temperature (kelvin) GNOME shows for a strength: 0 gives the mildest warmth the plugin
// offers (4700 K), 1 the strongest (1700 K); values outside 0 to 1 are held at those ends.
unsigned nightLightTemperature(float strength);

class GnomeNightLight final : public BlueLightClient {
  public:
    bool setStrength(float strength, bool commit) override;
    bool setEnabled(bool enabled) override;

  private:
    bool available();
    bool set(const std::string& key, const std::string& value);

    std::optional<bool> available_;
};

}  // namespace mm::platform
