#pragma once
// The nine switches of the quick-actions panel: how each one's state is read and what a click runs.
// Readers and clicks start commands and wait for them, so they run off the GUI thread (the panel runs
// them in a job per switch); a click answers the state read again once its commands have ended, so a
// command that failed leaves the switch showing what the system says.
//
//   1 desktop icons hidden   2 dark appearance   3 hidden files shown   4 screen saver (action only)
//   5 display kept awake     6 do-not-disturb    7 Night Shift          8 Dock hidden   9 Bluetooth powered
#include <optional>
#include <string>

namespace mm {

inline constexpr int kSwitchCount = 9;

// Whether switch `index` can be used here: Night Shift needs 10.14 or later.
bool switchAvailable(int index);

// The readers run when the panel loads.
bool getShowDesktopIcon();
bool getDarkMode();
bool getShowAllFiles();
bool getDoNotDisturb();
bool getIsOpenNight();
bool getDockHide();
bool getBuleIsOpen();
// The reader of `index` (4 is always off, 5 the keep-awake flag, 7 off where it is not available).
bool readSwitch(int index);

// Runs the click of switch `index` whose picture showed `shownOn` before the click, and answers the
// state read afterwards. Dark mode goes by the desktop's appearance and Night Shift by its stored flag
// instead, as their readers do.
bool clickSwitch(int index, bool shownOn);

// The preference file of do-not-disturb: the last entry of ~/Library/Preferences/ByHost whose name
// contains "com.apple.notificationcenterui" (the folder itself when none does).
std::string doNotDisturbFile();

}  // namespace mm
