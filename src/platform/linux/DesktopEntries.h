#pragma once
// Naming running programs after the desktop's application entries (*.desktop files).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mm::platform::host {

struct DesktopEntry {
    std::string id;       // file name without ".desktop"
    std::string name;     // Name= of the [Desktop Entry] group
    std::string program;  // base name of the program Exec= starts
};

// The application entry in `text`; nullopt for other types, hidden entries or entries without Name/Exec.
std::optional<DesktopEntry> parseDesktopEntry(std::string_view id, std::string_view text);

// The entry whose program is one of the process's names, trying them in the order given
// (executable's base name, argv[0]'s base name, kernel process name); nullptr when none matches.
const DesktopEntry* matchDesktopEntry(const std::vector<DesktopEntry>& entries,
                                      const std::vector<std::string>& processNames);

// Whether a process environment block (NUL-separated "KEY=value") has DISPLAY or WAYLAND_DISPLAY.
bool belongsToGraphicalSession(std::string_view environ);

// Every application entry of the system's and the user's application folders (the user's win).
std::vector<DesktopEntry> loadDesktopEntries(const std::string& home);

}  // namespace mm::platform::host
