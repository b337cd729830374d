// The login-items list on this host: the user's XDG autostart folder ($XDG_CONFIG_HOME/autostart, by
// default ~/.config/autostart) over the system-wide one (/etc/xdg/autostart), as the desktop's own
// session manager reads them. An entry is a desktop entry file; a user file hides a system one of the
// same name, and "Hidden=true" hides both. Entries we write record the path they start in a key of our
// own and their insertion time, so the list keeps insertion order.
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "platform/Environment.h"
#include "platform/LoginItems.h"
#include "platform/UniqueFd.h"

namespace mm::platform {

namespace {

// Keeps the path as it was given, because the Exec line may start something else, such as xdg-open
// with the path as its argument. resolve() therefore looks at this key before Exec.
constexpr const char* kPathKey = "X-MacManager-Path";
constexpr const char* kInsertedKey = "X-MacManager-Inserted";

// A relative or empty XDG_CONFIG_HOME counts as unset, and the folder under the home directory is
// used.
std::string userFolder() {
    const auto config = environment().variable("XDG_CONFIG_HOME");
    if (config && !config->empty() && (*config)[0] == '/') return *config + "/autostart";
    return environment().home() + "/.config/autostart";
}

std::string systemFolder() {
    return environment().systemPath("/etc/xdg/autostart");
}

// The keys of the [Desktop Entry] group, values unescaped (\s \n \t \r \\).
std::map<std::string, std::string> readDesktopEntry(const std::string& path) {
    // A file that cannot be opened gives an empty map, which resolve() answers with nullopt.
    std::map<std::string, std::string> keys;
    std::ifstream in(path);
    std::string line;
    bool inGroup = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '[') {
            // Other groups, such as a desktop action's, can have an Exec key of their own, so
            // their lines must not be mixed in.
            inGroup = line == "[Desktop Entry]";
            continue;
        }
        const auto equals = line.find('=');
        if (!inGroup || line.empty() || line[0] == '#' || equals == std::string::npos) continue;
        std::string key = line.substr(0, equals);
        while (!key.empty() && key.back() == ' ') key.pop_back();
        std::string raw = line.substr(equals + 1);
        while (!raw.empty() && raw.front() == ' ') raw.erase(raw.begin());
        std::string value;
        for (size_t i = 0; i < raw.size(); ++i) {
            // A backslash that ends the value has nothing to escape and is kept. An escape outside
            // the known four letters drops the backslash and keeps the character, so `\\` becomes
            // `\`.
            if (raw[i] != '\\' || i + 1 == raw.size()) {
                value.push_back(raw[i]);
                continue;
            }
            const char next = raw[++i];
            value.push_back(next == 's'   ? ' '
                            : next == 'n' ? '\n'
                            : next == 't' ? '\t'
                            : next == 'r' ? '\r'
                                          : next);
        }
        // emplace does not overwrite, so the first of two equal keys in the group counts.
        keys.emplace(std::move(key), std::move(value));
    }
    return keys;
}

// The program an Exec line starts: its first word, quotes and escapes undone.
std::string programOf(const std::string& exec) {
    // Expects a value that readDesktopEntry() has already unescaped, so only the Exec quoting is
    // left to undo. For example `"/opt/My App/run" --quiet` gives `/opt/My App/run`. An empty line
    // gives an empty word, which onSearchPath() turns down.
    std::string word;
    size_t i = 0;
    while (i < exec.size() && exec[i] == ' ') ++i;
    if (i < exec.size() && exec[i] == '"') {
        for (++i; i < exec.size() && exec[i] != '"'; ++i) {
            if (exec[i] == '\\' && i + 1 < exec.size()) ++i;
            word.push_back(exec[i]);
        }
        return word;
    }
    while (i < exec.size() && exec[i] != ' ') word.push_back(exec[i++]);
    return word;
}

// A name with a slash is returned unchecked, since resolve() tests afterwards that the path is
// absolute and exists. A bare name is tried in each PATH folder in order, and the first executable
// match wins.
std::optional<std::string> onSearchPath(const std::string& program) {
    if (program.empty()) return std::nullopt;
    if (program.find('/') != std::string::npos) return program;
    const std::string searchPath = environment().variable("PATH").value_or("/usr/local/bin:/usr/bin:/bin");
    std::stringstream folders(searchPath);
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (folder.empty()) continue;
        const std::string candidate = folder + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

// Works byte by byte, so a space (0x20) becomes `%20`: the high four bits pick the 2 and the low
// four the 0. The loop variable must be unsigned, because a negative char would index outside
// `hex` and is not a valid argument to isalnum.
std::string percentEscaped(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

// One argument of an Exec line, quoted as the desktop entry rules say, then escaped as a key value.
std::string execArgument(const std::string& argument) {
    // The two rounds must run in this order, as a reader undoes them in reverse:
    // readDesktopEntry() the value escapes, then programOf() the quoting. The path `/a$b` becomes
    // `"/a\$b"` after the first and `"/a\\$b"` after the second. A percent sign is doubled because
    // a single one starts a field code in Exec.
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted.push_back('\\');
        if (c == '%') quoted.push_back('%');
        quoted.push_back(c);
    }
    quoted.push_back('"');
    std::string value;
    for (char c : quoted) {
        if (c == '\\') value.push_back('\\');
        value.push_back(c);
    }
    return value;
}

// Doubles each backslash so that readDesktopEntry() gives back the same one: `/a\b` is stored as
// `/a\\b`.
std::string keyValue(const std::string& text) {
    std::string value;
    for (char c : text) {
        if (c == '\\') value.push_back('\\');
        value.push_back(c);
    }
    return value;
}

// Uses nanoseconds since the epoch, the unit of the stamps insertLast() writes, so entries with
// and without a stamp sort on one scale. A file that cannot be examined gives 0.
int64_t modifiedNanos(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0;
    return int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

// The suffix is eight characters long, so at least one must stand before it. The `.part` files of
// writeWhole() do not end this way and stay out of the list.
bool isDesktopEntryName(const std::string& name) {
    return name.size() > 8 && name.ends_with(".desktop") && name[0] != '.';
}

// Writes beside the target and renames over it, so a reader finds either the old file or the whole
// new one. The data is flushed before the rename, so the new name does not point to unwritten
// contents after a crash. A short write counts as a failure and leaves the target as it was.
bool writeWhole(const std::string& path, const std::string& text) {
    const std::string temporary = path + ".part";
    UniqueFd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!fd) return false;
    const bool written = ::write(fd.get(), text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                         ::fsync(fd.get()) == 0;
    fd.reset();
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

class XdgAutostart final : public LoginItems {
  public:
    // Reads both folders afresh on each call, the user's first, so that its files take the names
    // before the system's are seen. A folder that cannot be opened yields no entries instead of
    // throwing.
    std::optional<std::vector<LoginListEntry>> snapshot() override {
        struct Found {
            int64_t order;
            LoginListEntry entry;
        };
        std::vector<Found> found;
        std::map<std::string, bool> seen;
        for (const std::string& folder : {userFolder(), systemFolder()}) {
            std::error_code ec;
            for (const auto& item : std::filesystem::directory_iterator(folder, ec)) {
                const std::string name = item.path().filename().string();
                if (!isDesktopEntryName(name) || seen.count(name)) continue;
                // The name is taken before the file is read, so a user entry with Hidden=true
                // still keeps the system one of that name out. Such an entry is listed too, with
                // an empty result from resolve().
                seen[name] = true;
                const std::string file = item.path().string();
                const auto keys = readDesktopEntry(file);
                const auto inserted = keys.find(kInsertedKey);
                const int64_t order =
                    inserted != keys.end() ? std::atoll(inserted->second.c_str()) : modifiedNanos(file);
                found.push_back({order, {name, resolve(keys)}});
            }
        }
        // Equal orders fall back to the file name, so the list does not depend on the order in
        // which the directory is read.
        std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
            return a.order != b.order ? a.order < b.order : a.entry.id < b.entry.id;
        });
        std::vector<LoginListEntry> entries;
        for (auto& f : found) entries.push_back(std::move(f.entry));
        return entries;
    }

    bool insertLast(const std::string& path) override {
        // A desktop entry is one line per key: a path with a line break in it cannot be written as one.
        if (path.empty() || path[0] != '/' || path.find_first_of("\n\r") != std::string::npos) return false;
        const std::string folder = userFolder();
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        // One stamp serves as both the file name and the sort order, so a new entry lands last as
        // long as the clock does not go back.
        const int64_t stamp = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
        const std::string file = folder + "/mac-manager-" + std::to_string(stamp) + ".desktop";
        const std::string name = std::filesystem::path(path).filename().string();
        // A path ending in a slash, such as `/opt/tools/`, has an empty file name, so the whole
        // path becomes the name shown.
        std::string text = "[Desktop Entry]\nType=Application\nName=" + keyValue(name.empty() ? path : name) +
                           "\nExec=" + execLine(path) + "\n" + kPathKey + "=" + keyValue(path) + "\n" +
                           kInsertedKey + "=" + std::to_string(stamp) + "\n";
        return writeWhole(file, text);
    }

    bool remove(const LoginListEntry& entry) override {
        // The id becomes part of a path that is deleted or written, so a slash in it could lead
        // out of the folder.
        if (!isDesktopEntryName(entry.id) || entry.id.find('/') != std::string::npos) return false;
        const std::string user = userFolder() + "/" + entry.id;
        struct stat st {};
        // lstat also finds a link whose target is gone, which stat would report as missing. No
        // user file at all is fine, since the entry may be system-wide only.
        if (::lstat(user.c_str(), &st) == 0 && ::unlink(user.c_str()) != 0) return false;
        const std::string system = systemFolder() + "/" + entry.id;
        if (::stat(system.c_str(), &st) == 0) {
            // A system-wide entry cannot be deleted by the user; a user entry that hides it turns it off.
            std::error_code ec;
            std::filesystem::create_directories(userFolder(), ec);
            return writeWhole(user, "[Desktop Entry]\nType=Application\nHidden=true\n");
        }
        return true;
    }

    // The handle owns the watch, and dropping its last reference stops the thread. `changed` runs
    // on that thread, not the caller's, and must not drop the last reference itself, as a thread
    // cannot join itself.
    std::shared_ptr<void> observe(std::function<void()> changed) override {
        return std::make_shared<Watch>(std::move(changed));
    }

  private:
    // The path an entry starts, as a URL, when it is shown and exists.
    static std::optional<std::string> resolve(const std::map<std::string, std::string>& keys) {
        const auto hidden = keys.find("Hidden");
        if (hidden != keys.end() && hidden->second == "true") return std::nullopt;
        std::optional<std::string> path;
        if (const auto ours = keys.find(kPathKey); ours != keys.end()) {
            path = ours->second;
        } else if (const auto exec = keys.find("Exec"); exec != keys.end()) {
            path = onSearchPath(programOf(exec->second));
        }
        struct stat st {};
        // An entry whose target has been removed or is not an absolute path gives no URL.
        if (!path || path->empty() || (*path)[0] != '/' || ::stat(path->c_str(), &st) != 0)
            return std::nullopt;
        return "file://" + percentEscaped(*path);
    }

    // A program is started directly, so is an application's own desktop entry; anything else is handed to
    // the desktop's opener.
    static std::string execLine(const std::string& path) {
        struct stat st {};
        // Folders usually have the execute permission as well, so the test for a regular file is
        // what sends them to xdg-open.
        const bool regular = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
        if (regular && path.ends_with(".desktop")) {
            const auto keys = readDesktopEntry(path);
            // The value was unescaped on reading, so its backslashes are doubled again for the new
            // file.
            if (const auto exec = keys.find("Exec"); exec != keys.end()) return keyValue(exec->second);
        }
        if (regular && ::access(path.c_str(), X_OK) == 0) return execArgument(path);
        return "xdg-open " + execArgument(path);
    }

    // Watches both folders with inotify on a thread of its own until released.
    class Watch {
      public:
        explicit Watch(std::function<void()> changed)
            : inotify_(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK)), stop_(::eventfd(0, EFD_CLOEXEC)) {
            std::error_code ec;
            // inotify cannot watch a folder that does not exist, so the user's is created first.
            // The watches are added before the thread starts, and changes from then on wait in the
            // queue.
            std::filesystem::create_directories(userFolder(), ec);
            const uint32_t events =
                IN_CREATE | IN_DELETE | IN_MODIFY | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE;
            for (const std::string& folder : {userFolder(), systemFolder()}) {
                if (inotify_) ::inotify_add_watch(inotify_.get(), folder.c_str(), events);
            }
            thread_ = std::jthread([this, changed = std::move(changed)] { run(changed); });
        }
        ~Watch() {
            const uint64_t one = 1;
            // The write makes stop_ readable, which wakes the poll in run(). The join must finish
            // before the members go, because the thread still uses both descriptors.
            [[maybe_unused]] auto n = ::write(stop_.get(), &one, sizeof one);
            thread_.join();
        }

      private:
        void run(const std::function<void()>& changed) {
            if (!inotify_ || !stop_) return;
            alignas(inotify_event) char buffer[4096];
            for (;;) {
                pollfd fds[2] = {{inotify_.get(), POLLIN, 0}, {stop_.get(), POLLIN, 0}};
                if (::poll(fds, 2, -1) < 0) {
                    if (errno == EINTR) continue;
                    return;
                }
                // Stopping is checked first, so changes still queued at release are not reported.
                if (fds[1].revents) return;
                // The descriptor is non-blocking, so the loop empties the queue and ends. A burst
                // of events thus leads to one call instead of one for each.
                bool any = false;
                while (::read(inotify_.get(), buffer, sizeof buffer) > 0) any = true;
                if (any) changed();
            }
        }

        UniqueFd inotify_;
        UniqueFd stop_;
        std::jthread thread_;
    };
};

}  // namespace

std::shared_ptr<LoginItems> hostLoginItems() {
    return std::make_shared<XdgAutostart>();
}

}  // namespace mm::platform
