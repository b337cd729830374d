#include "platform/linux/GnomeNightLight.h"

#include <algorithm>
#include <chrono>

#include "platform/linux/Spawn.h"

namespace mm::platform {

namespace {

constexpr const char* kSchema = "org.gnome.settings-daemon.plugins.color";
constexpr unsigned kMildestKelvin = 4700;
constexpr unsigned kStrongestKelvin = 1700;
// gsettings talks to dconf over the session bus; a session without one must not hang the caller.
constexpr std::chrono::seconds kTimeout{5};

}  // namespace

unsigned nightLightTemperature(float strength) {
    const float s = std::clamp(strength, 0.0f, 1.0f);
    return static_cast<unsigned>(kMildestKelvin - s * float(kMildestKelvin - kStrongestKelvin) + 0.5f);
}

bool GnomeNightLight::available() {
    if (!available_) {
        available_ = host::programExists("gsettings") && [] {
            const auto r = host::runProgram({"gsettings", "list-keys", kSchema}, kTimeout);
            return r && r->exitStatus == 0 && r->output.find("night-light-enabled") != std::string::npos;
        }();
    }
    return *available_;
}

bool GnomeNightLight::set(const std::string& key, const std::string& value) {
    if (!available()) return false;
    const auto r = host::runProgram({"gsettings", "set", kSchema, key, value}, kTimeout);
    return r && r->exitStatus == 0;
}

// The plugin has no uncommitted preview, so every strength is written through at once.
bool GnomeNightLight::setStrength(float strength, bool /*commit*/) {
    return set("night-light-temperature", "uint32 " + std::to_string(nightLightTemperature(strength)));
}

bool GnomeNightLight::setEnabled(bool enabled) {
    return set("night-light-enabled", enabled ? "true" : "false");
}

std::unique_ptr<BlueLightClient> createBlueLightClient() {
    return std::make_unique<GnomeNightLight>();
}

}  // namespace mm::platform
