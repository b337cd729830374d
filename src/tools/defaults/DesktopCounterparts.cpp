/*
 * Translates one written preference into desktop settings and applies them through gsettings.
 * desktopSettingsFor reduces the value to yes or no and collects a setting from each table row
 * that matches the domain and key, without touching the desktop. applyToDesktop then takes that
 * list and runs gsettings for each entry, skipping those the desktop refuses. The split lets the
 * mapping be worked out where no desktop session exists.
 */
#include "tools/defaults/DesktopCounterparts.h"

#include <cctype>
#include <chrono>

#include "platform/linux/Spawn.h"

namespace mm::defaults {

namespace {

// gsettings talks to dconf over the session bus; a session without one must not hang the tool.
constexpr std::chrono::seconds kTimeout{5};

// One row links one preference to one desktop setting; a preference that drives several settings
// has several rows, and all of them apply.
struct Counterpart {
    const char* domain;
    const char* key;
    const char* schema;
    const char* schemaKey;
    bool inverted;  // the desktop's setting is on when the Mac's is off
};

// clang-format off
const Counterpart kCounterparts[] = {
    {"com.apple.finder", "CreateDesktop", "org.gnome.desktop.background", "show-desktop-icons", false},
    {"com.apple.finder", "CreateDesktop", "org.gnome.shell.extensions.ding", "show-home", false},
    {"com.apple.finder", "CreateDesktop", "org.gnome.shell.extensions.ding", "show-trash", false},
    {"com.apple.finder", "CreateDesktop", "org.gnome.shell.extensions.ding", "show-volumes", false},
    {"com.apple.finder", "AppleShowAllFiles", "org.gtk.Settings.FileChooser", "show-hidden", false},
    {"com.apple.finder", "AppleShowAllFiles", "org.gtk.gtk4.Settings.FileChooser", "show-hidden", false},
    {"com.apple.finder", "AppleShowAllFiles", "org.gnome.nautilus.preferences", "show-hidden-files", false},
    {"com.apple.dock", "autohide", "org.gnome.shell.extensions.dash-to-dock", "dock-fixed", true},
    {"com.apple.dock", "autohide", "org.gnome.shell.extensions.dash-to-dock", "autohide", false},
    {"com.apple.dock", "autohide", "org.gnome.shell.extensions.dash-to-dock", "intellihide", false},
    {"com.apple.notificationcenterui", "doNotDisturb", "org.gnome.desktop.notifications", "show-banners", true},
};
// clang-format on

std::string lowered(std::string text) {
    // The cast matters for bytes above 127: tolower is undefined for negative values other than
    // EOF.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Yes or no as the Mac reads a preference: booleans, numbers, and the strings TRUE/YES/FALSE/NO.
std::optional<bool> truth(const plist::Value& value) {
    if (const bool* b = value.asBool()) return *b;
    if (const int64_t* i = value.asInteger()) return *i != 0;
    if (const double* d = value.asReal()) return *d != 0;
    if (const std::string* s = value.asString()) {
        const std::string t = lowered(*s);
        if (t == "true" || t == "yes" || t == "1") return true;
        if (t == "false" || t == "no" || t == "0") return false;
    }
    // Dates, data, collections and other strings say neither yes nor no, so no setting follows
    // from them.
    return std::nullopt;
}

// "com.apple.notificationcenterui.0A1B...plist" names the domain "com.apple.notificationcenterui".
bool namesDomain(const std::string& given, const std::string& domain) {
    // The dot after the prefix keeps a longer name apart: "com.apple.dock.x" matches
    // "com.apple.dock", "com.apple.dockside" does not.
    return given == domain || (given.size() > domain.size() && given.compare(0, domain.size(), domain) == 0 &&
                               given[domain.size()] == '.');
}

}  // namespace

std::vector<DesktopSetting> desktopSettingsFor(const std::string& domain, const std::string& key,
                                               const plist::Value& value) {
    std::vector<DesktopSetting> settings;
    const auto on = truth(value);
    if (!on) return settings;
    for (const Counterpart& c : kCounterparts) {
        if (key != c.key || !namesDomain(domain, c.domain)) continue;
        // With autohide on, the inverted dock-fixed row gives "false" and the plain autohide row
        // "true"; with it off, both flip.
        settings.push_back({c.schema, c.schemaKey, (*on != c.inverted) ? "true" : "false"});
    }
    return settings;
}

int applyToDesktop(const std::vector<DesktopSetting>& settings) {
    // The empty test comes first, so a preference without a counterpart does not even look for the
    // program.
    if (settings.empty() || !platform::host::programExists("gsettings")) return 0;
    int applied = 0;
    for (const DesktopSetting& s : settings) {
        // "writable" fails for a schema or key this desktop does not have.
        const auto writable = platform::host::runProgram({"gsettings", "writable", s.schema, s.key}, kTimeout);
        // A "false" answer also exits with 0, so the output has to be checked as well as the
        // status. One refused setting does not stop the rest.
        if (!writable || writable->exitStatus != 0 || writable->output.find("true") == std::string::npos)
            continue;
        const auto set = platform::host::runProgram({"gsettings", "set", s.schema, s.key, s.value}, kTimeout);
        if (set && set->exitStatus == 0) ++applied;
    }
    return applied;
}

}  // namespace mm::defaults
