#pragma once
// The product information file "StringMessage.plist" among the application's resources.
//
// It is read afresh on every access (no cache: another writer's change is seen at once) and written one
// key at a time into a freshly loaded copy, so a write never throws away a key it did not touch.
//
// Keys (top level):
//   "VersionCheck"  integer  build number of this copy, compared with the vendor's published one
//   "FontLight", "FontRegular", "FontBold"  string  font names of the three weights, stored at start-up
//   "openNight"     boolean  whether the application last switched the night light on (written
//   non-atomically) "HomePageURL"   string   the vendor's home page; whether it answers tells if the network
//   can be used "NTFSURL", "RecoveryURL", "EraserURL"  string  the vendor's NTFS driver, data recovery and
//   file eraser pages "en", "zh-Hans", ... dictionary  per interface language, link key → web address:
//       "AboutURL" (product page), "SupportTeam" (support page), "OnlineHelp" (help page),
//       "IniURL" (published version description), "UpdateURL" (download page of a newer version)
#include <optional>
#include <string>

#include "core/common/PropertyList.h"

namespace mm::ProductInfo {

inline constexpr const char* kResourceName = "StringMessage";
inline constexpr const char* kResourceType = "plist";

inline constexpr const char* kVersionCheck = "VersionCheck";
inline constexpr const char* kFontLight = "FontLight";
inline constexpr const char* kFontRegular = "FontRegular";
inline constexpr const char* kFontBold = "FontBold";
inline constexpr const char* kOpenNight = "openNight";
inline constexpr const char* kHomePageURL = "HomePageURL";
inline constexpr const char* kNTFSURL = "NTFSURL";
inline constexpr const char* kRecoveryURL = "RecoveryURL";
inline constexpr const char* kEraserURL = "EraserURL";

inline constexpr const char* kAboutURL = "AboutURL";
inline constexpr const char* kSupportTeam = "SupportTeam";
inline constexpr const char* kOnlineHelp = "OnlineHelp";
inline constexpr const char* kIniURL = "IniURL";
inline constexpr const char* kUpdateURL = "UpdateURL";

// Where the file is; nullopt when the resource is missing.
std::optional<std::string> path();
// The whole file, loaded now; nullopt when it is missing or not a dictionary.
std::optional<plist::Dictionary> read();
// One top-level value, loaded now; nullopt when the file or the key is missing.
std::optional<plist::Value> value(const std::string& key);
// A top-level string value; nullopt when missing or not a string.
std::optional<std::string> stringValue(const std::string& key);
// Loads the file, sets `key` and writes the whole dictionary back. False (and nothing written) when the
// file is missing or unreadable, or the write fails.
bool writeKey(const std::string& key, const plist::Value& value, bool atomically = true);

}  // namespace mm::ProductInfo
