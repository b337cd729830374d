#pragma once
// Preferences of the Mac that have a counterpart on this desktop: when `defaults` writes one, the
// desktop's setting follows (GNOME's through gsettings, where the schema is installed).
//
//   com.apple.finder CreateDesktop          → desktop icons shown
//   com.apple.finder AppleShowAllFiles      → hidden files shown in the file chooser and file manager
//   com.apple.dock autohide                 → the dock extension hides itself
//   com.apple.notificationcenterui doNotDisturb → notification banners off
#include <string>
#include <vector>

#include "core/common/PropertyList.h"

namespace mm::defaults {

struct DesktopSetting {
    std::string schema;
    std::string key;
    std::string value;  // "true" / "false"
};

// What the desktop should be set to after `domain` `key` became `value`; empty when the key has no
// counterpart or the value says neither yes nor no. `domain` is a name or the file name of a path
// domain ("com.apple.notificationcenterui", also with a host id and ".plist" after it).
std::vector<DesktopSetting> desktopSettingsFor(const std::string& domain, const std::string& key,
                                               const plist::Value& value);

// Sets each one whose schema and key this desktop has; answers how many were set.
int applyToDesktop(const std::vector<DesktopSetting>& settings);

}  // namespace mm::defaults
