#pragma once
// What the uninstaller reads from a bundle on disk: its information dictionary and its display name.
#include <optional>
#include <string>

#include "core/common/PathNames.h"
#include "core/common/PropertyList.h"

namespace mm {

// The dictionary of "<bundle>/Contents/Info.plist", XML or binary. Nothing below the bundle is followed
// through a link, nor the bundle itself when it is a link: a planted "Contents" link cannot make us
// read another program's dictionary. nullopt when it is missing, unreadable, too large or not a
// dictionary.
std::optional<plist::Value> readInfoDictionary(const std::string& bundlePath);

// A string value of the dictionary; nullopt when the key is missing or holds something else.
std::optional<std::string> stringValue(const std::optional<plist::Value>& dictionary, const char* key);

// The extensions of the bundles the inventory lists: applications, widgets, and the kinds of plug-ins.
inline constexpr const char* kApplicationExtension = "app";
inline constexpr const char* kWidgetExtension = "wdgt";
inline constexpr const char* kPluginExtensions[] = {"app",        "plugin",      "webplugin",  "component",
                                                    "mdimporter", "qlgenerator", "dictionary", "safariextz"};

// The name the file manager shows with extensions hidden: for a bundle, the last path component without
// its extension ("/Applications/Foo Bar.app" → "Foo Bar"); for anything else ("com.foo.bar.plist", a
// cache folder "com.foo.bar") the last component as it is.
std::string bundleDisplayName(const std::string& path);

}  // namespace mm
