/*
 * Writes strengths straight to the plugin's settings and switches the light on or off with the
 * help of a note on disk. The note must be in place before the first setting changes, since it is
 * the only record of the earlier values, and it is deleted only once all of them are back.
 * Settings, note path and clock are passed in, so the switching logic itself depends on neither
 * the desktop nor the time.
 */
#include "platform/linux/GnomeNightLight.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/Environment.h"
#include "platform/linux/Spawn.h"

namespace mm::platform {

namespace {

constexpr const char* kSchema = "org.gnome.settings-daemon.plugins.color";
constexpr unsigned kMildestKelvin = 4700;
constexpr unsigned kStrongestKelvin = 1700;
// gsettings talks to dconf over the session bus; a session without one must not hang the caller.
constexpr std::chrono::seconds kTimeout{5};

constexpr const char* kEnabled = "night-light-enabled";
constexpr const char* kAutomatic = "night-light-schedule-automatic";
constexpr const char* kFrom = "night-light-schedule-from";
constexpr const char* kTo = "night-light-schedule-to";
// What switching on changes, and so what switching off puts back.
const char* const kNoted[] = {kEnabled, kAutomatic, kFrom, kTo};

class GSettingsTool final : public NightLightSettings {
  public:
    bool available() override {
        // The first answer, yes or no, is kept for the life of the object, which saves starting a
        // program on each call.
        if (!available_) {
            available_ = host::programExists("gsettings") && [] {
                const auto r = host::runProgram({"gsettings", "list-keys", kSchema}, kTimeout);
                // Success alone is not enough: the schema must also list the key that switches the
                // light.
                return r && r->exitStatus == 0 && r->output.find(kEnabled) != std::string::npos;
            }();
        }
        return *available_;
    }
    std::optional<std::string> get(const std::string& key) override {
        const auto r = host::runProgram({"gsettings", "get", kSchema, key}, kTimeout);
        if (!r || r->exitStatus != 0) return std::nullopt;
        // The line end gsettings prints is stripped, because the value has to fit on one line of
        // the note.
        std::string value = r->output;
        while (!value.empty() && (value.back() == '\n' || value.back() == ' ')) value.pop_back();
        return value;
    }
    bool set(const std::string& key, const std::string& value) override {
        const auto r = host::runProgram({"gsettings", "set", kSchema, key, value}, kTimeout);
        return r && r->exitStatus == 0;
    }

  private:
    std::optional<bool> available_;
};

std::string hours(int hour) {
    // Wraps into 0 to 23. The remainder of a negative number is negative in C++, hence the added
    // 24: -1 gives 23.0.
    return std::to_string((hour % 24 + 24) % 24) + ".0";
}

// The note: one "key value" line per key that could be read.
std::vector<std::pair<std::string, std::string>> readNote(const std::string& file) {
    std::vector<std::pair<std::string, std::string>> noted;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const size_t blank = line.find(' ');
        if (blank == std::string::npos) continue;
        const std::string key = line.substr(0, blank);
        // Unknown keys are dropped, so a damaged note cannot make switching off write other
        // settings.
        if (std::find(std::begin(kNoted), std::end(kNoted), key) != std::end(kNoted))
            noted.emplace_back(key, line.substr(blank + 1));
    }
    return noted;
}

// Written beside its place and renamed there, so a note is whole or absent.
bool writeNote(const std::string& file, const std::string& text) {
    const size_t slash = file.rfind('/');
    if (slash != std::string::npos) {
        // The folders above (~/.local/state/mac-manager), private to the user as state folders are.
        for (size_t at = file.find('/', 1); at != std::string::npos && at <= slash;
             at = file.find('/', at + 1))
            ::mkdir(file.substr(0, at).c_str(), 0700);
    }
    // Kept in the same folder, because rename replaces a file in one step only within a file
    // system.
    const std::string temporary = file + ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << text;
        // Also fails if the file could not be opened, so errors ignored while making the folders
        // surface here.
        if (!out.flush()) return false;
    }
    return ::rename(temporary.c_str(), file.c_str()) == 0;
}

std::string noteFileOf(const Environment& env) {
    const auto state = env.variable("XDG_STATE_HOME");
    // A relative path is ignored, as it would make the note's place depend on the working
    // directory.
    const std::string folder =
        state && !state->empty() && (*state)[0] == '/' ? *state : env.home() + "/.local/state";
    return folder + "/mac-manager/night-light-before";
}

double localHourNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_hour + local.tm_min / 60.0;
}

}  // namespace

unsigned nightLightTemperature(float strength) {
    const float s = std::clamp(strength, 0.0f, 1.0f);
    // The added half rounds to the nearest kelvin: 0.25 gives 4700 - 750 = 3950.
    return static_cast<unsigned>(kMildestKelvin - s * float(kMildestKelvin - kStrongestKelvin) + 0.5f);
}

NightLightWindow nightLightWindowAround(double hour) {
    // At 14.5 the window runs from 13.0 to 12.0 the next day; at 0.5 it runs from 23.0 to 22.0.
    const int whole = static_cast<int>(std::floor(hour));
    return {hours(whole - 1), hours(whole - 2)};
}

std::unique_ptr<NightLightSettings> gsettingsNightLight() {
    return std::make_unique<GSettingsTool>();
}

GnomeNightLight::GnomeNightLight(std::unique_ptr<NightLightSettings> settings, std::string noteFile,
                                 std::function<double()> hourNow)
    : settings_(std::move(settings)), noteFile_(std::move(noteFile)), hourNow_(std::move(hourNow)) {}

// The plugin has no uncommitted preview, so every strength is written through at once.
bool GnomeNightLight::setStrength(float strength, bool /*commit*/) {
    // The value carries its type, as in "uint32 3950".
    return settings_->available() &&
           settings_->set("night-light-temperature",
                          "uint32 " + std::to_string(nightLightTemperature(strength)));
}

bool GnomeNightLight::setEnabled(bool enabled) {
    if (!settings_->available()) return false;
    return enabled ? switchOn() : switchOff();
}

bool GnomeNightLight::switchOn() {
    // Switched on twice: the note already holds what the user had, not our own schedule.
    if (::access(noteFile_.c_str(), F_OK) != 0) {
        std::ostringstream note;
        for (const char* key : kNoted) {
            // A key that cannot be read is left out, so switching off will not touch it.
            if (const auto value = settings_->get(key)) note << key << ' ' << *value << '\n';
        }
        if (!writeNote(noteFile_, note.str())) return false;  // without the note, off could not undo it
    }
    const NightLightWindow window = nightLightWindowAround(hourNow_());
    // The light is enabled last, once the schedule is in place. The chain stops at the first
    // failure, and the note stays behind so that switching off can still undo the part that was
    // done.
    return settings_->set(kAutomatic, "false") && settings_->set(kFrom, window.from) &&
           settings_->set(kTo, window.to) && settings_->set(kEnabled, "true");
}

bool GnomeNightLight::switchOff() {
    const auto noted = readNote(noteFile_);
    // There is no note, or none with a usable line, so no earlier state is known and the light is
    // just turned off.
    if (noted.empty()) {
        ::unlink(noteFile_.c_str());
        return settings_->set(kEnabled, "false");
    }
    bool restored = true;
    // The call stands before the && so that the remaining keys are still tried after one has
    // failed.
    for (const auto& [key, value] : noted) restored = settings_->set(key, value) && restored;
    // After a failure the note is kept, so another attempt can restore the same values.
    if (restored) ::unlink(noteFile_.c_str());
    return restored;
}

std::unique_ptr<BlueLightClient> createBlueLightClient() {
    // The note's path is worked out once, here; the clock is passed as a function and read at each
    // switching on.
    return std::make_unique<GnomeNightLight>(gsettingsNightLight(), noteFileOf(environment()), localHourNow);
}

}  // namespace mm::platform
