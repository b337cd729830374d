/*
 * Keeps user preferences as a key-to-value dictionary backed by a property list file, and answers
 * two keys, the languages and the interface style, from the running desktop instead. The
 * dictionary is read from disk at the first call that needs it and then served from memory under
 * one mutex. A change updates memory first and then rewrites the whole file. A failed write leaves
 * the change in memory, marked for another attempt.
 */
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <mutex>

#include "platform/Environment.h"
#include "platform/UserDefaults.h"
#include "platform/linux/LocaleLanguages.h"
#include "platform/linux/Spawn.h"

namespace mm::platform {

namespace {

constexpr const char* kLanguagesKey = "AppleLanguages";
constexpr const char* kInterfaceStyleKey = "AppleInterfaceStyle";
constexpr const char* kPreferencesFile = "/VelmoraMac/Preferences/com.velmora.macmanager.plist";

// A relative XDG_CONFIG_HOME counts as unset, so the path never depends on the working directory.
std::string preferencesPath() {
    Environment& env = environment();
    std::string config = env.variable("XDG_CONFIG_HOME").value_or("");
    if (config.empty() || config.front() != '/') config = env.home() + "/.config";
    return config + kPreferencesFile;
}

// For "/a/b/c.plist" this makes "/a" and then "/a/b"; the search starts at 1 to skip the leading
// slash. Results are ignored because mkdir fails on folders that already exist.
void makeParentFolders(const std::string& file) {
    for (size_t slash = file.find('/', 1); slash != std::string::npos; slash = file.find('/', slash + 1))
        ::mkdir(file.substr(0, slash).c_str(), 0700);
}

std::string lowered(std::string text) {
    // tolower is undefined for negative values, hence the unsigned char.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// "Dark" when the desktop says it prefers dark windows; nullopt when it is light or cannot be told.
std::optional<std::string> desktopInterfaceStyle() {
    // A theme such as "Adwaita:dark" or "Adwaita-dark" settles it without starting a program; any
    // other value still leaves the question to gsettings.
    const std::string theme = lowered(environment().variable("GTK_THEME").value_or(""));
    if (theme.find(":dark") != std::string::npos || theme.ends_with("-dark")) return "Dark";
    if (!host::programExists("gsettings")) return std::nullopt;
    auto scheme = host::runProgram({"gsettings", "get", "org.gnome.desktop.interface", "color-scheme"},
                                   std::chrono::seconds(1));
    if (scheme && scheme->exitStatus == 0 && scheme->output.find("prefer-dark") != std::string::npos)
        return "Dark";
    return std::nullopt;
}

// One XML property list per user; every change is written through at once so nothing waits in memory.
class LinuxUserDefaults final : public UserDefaults {
  public:
    std::optional<plist::Value> objectForKey(const std::string& key) const override {
        // Both computed keys are answered before the lock is taken, so running gsettings holds up
        // no other caller.
        if (key == kLanguagesKey) {
            plist::Array list;
            for (auto& code : appleLanguages()) list.emplace_back(code);
            return plist::Value(std::move(list));
        }
        if (key == kInterfaceStyleKey) {
            auto style = desktopInterfaceStyle();
            if (!style) return std::nullopt;
            return plist::Value(*style);
        }
        std::lock_guard guard(lock_);
        loadOnce();
        auto it = values_.find(key);
        if (it == values_.end()) return std::nullopt;
        return it->second;
    }

    void setObject(const std::string& key, plist::Value value) override {
        if (key == kLanguagesKey || key == kInterfaceStyleKey) return;  // the system's, not ours
        std::lock_guard guard(lock_);
        loadOnce();
        values_.insert_or_assign(key, std::move(value));
        saveLocked();
    }

    void removeObject(const std::string& key) override {
        std::lock_guard guard(lock_);
        loadOnce();
        // Removing an absent key writes nothing.
        if (values_.erase(key) > 0) saveLocked();
    }

    bool synchronize() override {
        std::lock_guard guard(lock_);
        loadOnce();
        // Writes only if the last save failed; otherwise the file already has every change.
        return !dirty_ || saveLocked();
    }

    std::vector<std::string> appleLanguages() const override {
        Environment& env = environment();
        return host::appleLanguagesFromLocale({env.variable("LANGUAGE"), env.variable("LC_ALL"),
                                               env.variable("LC_MESSAGES"), env.variable("LANG")});
    }

  private:
    // Call with lock_ held. The file is read once per object, so later edits by other processes go
    // unseen.
    void loadOnce() const {
        if (loaded_) return;
        loaded_ = true;
        path_ = preferencesPath();
        if (auto stored = plist::readFile(path_); stored && stored->asDictionary())
            values_ = *stored->asDictionary();
    }

    // Call with lock_ held: the mutex is not recursive.
    bool saveLocked() {
        makeParentFolders(path_);
        dirty_ = !plist::writeFile(path_, plist::Value(values_), true);
        return !dirty_;
    }

    // Mutable because const reads also lock and may trigger the first load.
    mutable std::mutex lock_;
    mutable bool loaded_ = false;
    mutable std::string path_;
    mutable plist::Dictionary values_;
    bool dirty_ = false;
};

}  // namespace

std::shared_ptr<UserDefaults> hostUserDefaults() {
    return std::make_shared<LinuxUserDefaults>();
}

}  // namespace mm::platform
