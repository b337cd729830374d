/*
 * Holds the fixed shell lines, AppleScript sources and log formats of the quick-action switches.
 * The `defaults` lines form sets around one key: a read line whose output the switch code searches
 * for a word or digit, and write lines, with a killall that makes the owning program restart and
 * pick up the new value. The form in which a value is written must stay in step with what the
 * readers search for.
 */
#pragma once
// The commands the switches run and the lines they log.
namespace mm::quickactionstexts {

inline constexpr const char* kReadCreateDesktop = "defaults read com.apple.finder CreateDesktop";
// Without a type option `defaults` stores the word as a string and reads it back unchanged, which
// is what the search for "FALSE" relies on; a real boolean would print as 0.
inline constexpr const char* kHideDesktopIcons = "defaults write com.apple.finder CreateDesktop FALSE;killall Finder";
inline constexpr const char* kShowDesktopIcons = "defaults write com.apple.finder CreateDesktop TRUE;killall Finder";

// Handed to osascript as one argument with no shell between, so the quotes are escaped for C++
// alone.
inline constexpr const char* kDarkModeOff =
    "tell application \"System Events\" to tell appearance preferences to set dark mode to false";
inline constexpr const char* kDarkModeOn =
    "tell application \"System Events\" to tell appearance preferences to set dark mode to true";

inline constexpr const char* kReadShowAllFiles = "defaults read com.apple.finder AppleShowAllFiles";
inline constexpr const char* kShowAllFiles = "defaults write com.apple.finder AppleShowAllFiles TRUE;killall Finder";
inline constexpr const char* kHideAllFiles = "defaults write com.apple.finder AppleShowAllFiles FALSE;killall Finder";

inline constexpr const char* kScreenSaver = "open -a ScreenSaverEngine.app";

// The tilde stands unquoted, so bash expands it to the home folder.
inline constexpr const char* kReadDoNotDisturb =
    "defaults -currentHost read ~/Library/Preferences/ByHost/com.apple.notificationcenterui doNotDisturb";
inline constexpr const char* kDoNotDisturbOn =
    "defaults -currentHost write ~/Library/Preferences/ByHost/com.apple.notificationcenterui doNotDisturb "
    "-boolean true";
// bash runs the inner `date` when the line is executed, giving the moment of the click in UTC.
// Quotes inside $(…) nest separately, so they do not end the outer pair.
inline constexpr const char* kDoNotDisturbDate =
    "defaults -currentHost write ~/Library/Preferences/ByHost/com.apple.notificationcenterui doNotDisturbDate "
    "-date \"$(date -u +\"%Y-%m-%d %H:%M:%S +000\")\"";
inline constexpr const char* kRestartNotificationCenter = "killall NotificationCenter";
inline constexpr const char* kDoNotDisturbOff =
    "defaults -currentHost write ~/Library/Preferences/ByHost/com.apple.notificationcenterui doNotDisturb "
    "-boolean false;killall NotificationCenter";

inline constexpr const char* kReadDockHide = "defaults read com.apple.dock autohide";
// With && the Dock is restarted only when the write succeeded. -bool makes the key read back as 1
// or 0, the digit getDockHide looks for.
inline constexpr const char* kDockShow = "defaults write com.apple.dock autohide -bool false && killall Dock";
inline constexpr const char* kDockHide = "defaults write com.apple.dock autohide -bool true && killall Dock";

inline constexpr const char* kAssertionName = "PreventUserIdleDisplaySleep";
inline constexpr const char* kApplicationName = "mac-manager";

// Log lines.
inline constexpr const char* kLogDesktopRead = "1--------|%s|";
inline constexpr const char* kLogDoNotDisturb = "outputString ------ %s";
inline constexpr const char* kLogDock = "dock ------ |%s|";
inline constexpr const char* kLogDockNoOutput = "没有输出或者命令执行失败";
inline constexpr const char* kLogBluetooth = "blue-------%d";
inline constexpr const char* kLogPreventSleep = "prevent sleep!";
inline constexpr const char* kLogNoTool = "the tool %s is not among the resources";

}  // namespace mm::quickactionstexts
