#pragma once
// The keep-awake flag of switch 5 and the idle inhibit it holds. Process-wide and off at start: every
// launch begins with the display allowed to sleep. Safe to use from any thread.
namespace mm {

bool keepAwake();
// Flips the flag: on takes the inhibit (PreventSleep), off gives it back (ReleasePreventObj). Answers the
// flag as it is afterwards; it stays off when the session refused the inhibit.
bool enablePowerSave(bool on);

}  // namespace mm
