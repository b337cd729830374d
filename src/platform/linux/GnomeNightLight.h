#pragma once
// The night light of GNOME's colour plugin, switched through `gsettings`.
//
// GNOME applies its night light only inside its schedule, so switching it on during the day would change
// nothing. Switching on therefore also sets a manual schedule that covers the present hour, after the
// schedule found there (and whether the light was on) has been written down; switching off puts back what
// was written down. The note lives in the user's state folder, since each switch is a program of its own.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/BlueLightClient.h"

namespace mm::platform {

// The colour temperature (kelvin) GNOME shows for a strength: 0 gives the mildest warmth the plugin
// offers (4700 K), 1 the strongest (1700 K); values outside 0 to 1 are held at those ends.
unsigned nightLightTemperature(float strength);

// The plugin's keys, their values in the text form gsettings prints and reads ("true", "20.0").
class NightLightSettings {
  public:
    virtual ~NightLightSettings() = default;
    // Whether the desktop has the plugin at all.
    virtual bool available() = 0;
    virtual std::optional<std::string> get(const std::string& key) = 0;
    virtual bool set(const std::string& key, const std::string& value) = 0;
};

// The settings through the `gsettings` program.
std::unique_ptr<NightLightSettings> gsettingsNightLight();

// The manual schedule that covers `hour` (0 to 24, local time) at full strength for the next 21 hours:
// it starts the hour before and ends the hour before that, clear of the hour-long fade GNOME gives both
// ends. Values as gsettings reads them.
struct NightLightWindow {
    std::string from;
    std::string to;
};
NightLightWindow nightLightWindowAround(double hour);

class GnomeNightLight final : public BlueLightClient {
  public:
    // `noteFile` keeps what was found before switching on; `hourNow` answers the local time of day.
    GnomeNightLight(std::unique_ptr<NightLightSettings> settings, std::string noteFile,
                    std::function<double()> hourNow);

    bool setStrength(float strength, bool commit) override;
    bool setEnabled(bool enabled) override;

  private:
    bool switchOn();
    bool switchOff();

    std::unique_ptr<NightLightSettings> settings_;
    std::string noteFile_;
    std::function<double()> hourNow_;
};

}  // namespace mm::platform
