/*
 * Parses desktop files into entries and finds the one that fits a running process. Loading reads
 * each file whole, parses it and keys the result by file name, so a later folder replaces an
 * earlier one. Parsing reduces the Exec line to a program's base name, which is what matching
 * compares with the process names.
 */
#include "platform/linux/DesktopEntries.h"

#include <dirent.h>

#include <fstream>
#include <map>
#include <sstream>

namespace mm::platform::host {

namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Splits at blanks, except inside double quotes: "/opt/My App/run" %U gives /opt/My App/run and
// %U.
std::vector<std::string> execTokens(std::string_view exec) {
    std::vector<std::string> tokens;
    size_t i = 0;
    while (i < exec.size()) {
        while (i < exec.size() && exec[i] == ' ') ++i;
        if (i >= exec.size()) break;
        std::string token;
        if (exec[i] == '"') {
            for (++i; i < exec.size() && exec[i] != '"'; ++i) {
                // A backslash inside quotes makes the next character literal, so an escaped quote
                // does not end the token.
                if (exec[i] == '\\' && i + 1 < exec.size()) ++i;
                token += exec[i];
            }
            // Steps over the closing quote. Without one, i ends up past the end, which the loop
            // conditions allow.
            ++i;
        } else {
            while (i < exec.size() && exec[i] != ' ') token += exec[i++];
        }
        tokens.push_back(std::move(token));
    }
    return tokens;
}

// The program an Exec= line starts: "env VAR=x prog" starts prog.
std::string programOf(std::string_view exec) {
    const auto tokens = execTokens(exec);
    size_t i = 0;
    // With /usr/bin/env A=1 /opt/x/prog %U, env and the assignment are skipped and the result is
    // prog.
    if (i < tokens.size() && (tokens[i] == "env" || tokens[i].ends_with("/env"))) {
        ++i;
        while (i < tokens.size() && tokens[i].find('=') != std::string::npos) ++i;
    }
    // Nothing left to start; the empty name makes parseDesktopEntry reject the entry.
    if (i >= tokens.size()) return {};
    const std::string& program = tokens[i];
    const auto slash = program.rfind('/');
    return slash == std::string::npos ? program : program.substr(slash + 1);
}

// A file that cannot be opened gives an empty text, which then parses as no entry.
std::string readSmallFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace

std::optional<DesktopEntry> parseDesktopEntry(std::string_view id, std::string_view text) {
    DesktopEntry entry{std::string(id), {}, {}};
    bool inMainGroup = false;
    std::string type;
    bool hidden = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        // Trimming also drops the carriage return of files with CRLF line ends.
        const std::string_view line = trimmed(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            // Other groups, such as those for extra actions, have their own Name and Exec, which
            // must not overwrite the main ones.
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        // Split at the first equals sign, so an Exec value may contain more of them.
        const auto eq = line.find('=');
        if (!inMainGroup || eq == std::string_view::npos) continue;
        const std::string_view key = trimmed(line.substr(0, eq));
        const std::string_view value = trimmed(line.substr(eq + 1));
        // Compared whole, so a translated key such as Name[de] is passed over. If a key is
        // repeated, the last one counts.
        if (key == "Name")
            entry.name = value;
        else if (key == "Exec")
            entry.program = programOf(value);
        else if (key == "Type")
            type = value;
        else if (key == "Hidden")
            hidden = value == "true";
    }
    // Decided after the last line because the keys may come in any order.
    if (type != "Application" || hidden || entry.name.empty() || entry.program.empty()) return std::nullopt;
    return entry;
}

// The result points into entries and is valid only while that vector is neither changed nor
// destroyed.
const DesktopEntry* matchDesktopEntry(const std::vector<DesktopEntry>& entries,
                                      const std::vector<std::string>& processNames) {
    // Names form the outer loop so that a match on an earlier name beats any match on a later one,
    // whatever the order of the entries.
    for (const auto& name : processNames) {
        if (name.empty()) continue;
        for (const auto& entry : entries) {
            if (entry.program == name) return &entry;
        }
    }
    return nullptr;
}

bool belongsToGraphicalSession(std::string_view environ) {
    size_t start = 0;
    while (start < environ.size()) {
        size_t end = environ.find('\0', start);
        if (end == std::string_view::npos) end = environ.size();
        const std::string_view item = environ.substr(start, end - start);
        // Tested at the start of each item, so XDISPLAY=1 does not count; a variable set to
        // nothing does.
        if (item.starts_with("DISPLAY=") || item.starts_with("WAYLAND_DISPLAY=")) return true;
        start = end + 1;
    }
    return false;
}

std::vector<DesktopEntry> loadDesktopEntries(const std::string& home) {
    // Keyed by id to let folders override each other; it also makes the result sorted by id.
    std::map<std::string, DesktopEntry> byId;
    for (const std::string& folder :
         {std::string("/usr/share/applications"), home + "/.local/share/applications"}) {
        DIR* dir = ::opendir(folder.c_str());
        // A missing folder is normal, for instance for a user without entries of their own.
        if (!dir) continue;
        while (const dirent* item = ::readdir(dir)) {
            const std::string file = item->d_name;
            if (!file.ends_with(".desktop")) continue;
            const std::string id = file.substr(0, file.size() - 8);
            if (auto entry = parseDesktopEntry(id, readSmallFile(folder + "/" + file))) {
                byId.insert_or_assign(id, std::move(*entry));
            } else {
                byId.erase(id);  // a user's entry can hide the system's one
            }
        }
        ::closedir(dir);
    }
    std::vector<DesktopEntry> out;
    for (auto& [id, entry] : byId) out.push_back(std::move(entry));
    return out;
}

}  // namespace mm::platform::host
