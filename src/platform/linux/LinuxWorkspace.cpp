/*
 * Lists the user's running desktop programs and hands addresses, files and folders to the desktop
 * to open or show. The listing walks /proc afresh on each call and names a process from the
 * desktop entry it matches, else from its comm. Opening goes through a detached xdg-open.
 * Revealing asks the file manager over D-Bus on a background thread and falls back to opening the
 * parent folder. Those threads and the lock over their list are the only state the object keeps.
 */
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "platform/Environment.h"
#include "platform/Workspace.h"
#include "platform/linux/DesktopEntries.h"
#include "platform/linux/Spawn.h"

namespace mm::platform {

namespace {

// Copies to the end of the stream, since files in /proc report no useful size. A file that cannot
// be opened, as when the process has just ended, gives an empty string.
std::string readProcFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string baseName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string executablePath(const std::string& procFolder) {
    char buffer[4096];
    // readlink does not end its result with a NUL, so the string below is built from the returned
    // length.
    const ssize_t n = ::readlink((procFolder + "/exe").c_str(), buffer, sizeof buffer - 1);
    if (n <= 0) return {};
    std::string path(buffer, static_cast<size_t>(n));
    // Linux adds this 10-character suffix once the running file has been unlinked, as after a
    // package upgrade; without the cut the base name would match no desktop entry.
    if (path.ends_with(" (deleted)")) path.resize(path.size() - 10);
    return path;
}

// "file://" address of an absolute path; every byte outside the unreserved set is %-encoded, so the
// address is also safe inside the D-Bus tools' argument syntax.
std::string fileUri(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out = "file://";
    // The byte must be unsigned: a negative char is not valid for isalnum and would index outside
    // the hex digits. A space (0x20) becomes "%20".
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// "/a/b" gives "/a", "/a" gives "/" and a bare "a" gives ".", so the result is never empty.
std::string parentFolder(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// xdg-open takes one operand; a leading "-" would read as an option.
std::string asOperand(const std::string& path) {
    return path.starts_with("-") ? "./" + path : path;
}

class LinuxWorkspace final : public Workspace {
  public:
    std::vector<RunningApplication> runningApplications() const override {
        const uid_t uid = environment().userId();
        const auto entries = host::loadDesktopEntries(environment().home());
        std::vector<RunningApplication> apps;
        DIR* proc = ::opendir("/proc");
        if (!proc) return apps;
        while (const dirent* item = ::readdir(proc)) {
            char* end = nullptr;
            const long pid = std::strtol(item->d_name, &end, 10);
            // Keeps only names that are numbers throughout: "self" parses as 0, and a name with
            // trailing letters leaves end short of the NUL.
            if (pid <= 0 || *end != '\0') continue;
            const std::string folder = std::string("/proc/") + item->d_name;
            struct stat st {};
            // A process may end between readdir and this call; stat then fails and the entry is
            // skipped, like those of other users.
            if (::stat(folder.c_str(), &st) != 0 || st.st_uid != uid) continue;
            if (!host::belongsToGraphicalSession(readProcFile(folder + "/environ"))) continue;
            RunningApplication app;
            app.pid = static_cast<pid_t>(pid);
            app.path = executablePath(folder);
            std::string comm = readProcFile(folder + "/comm");
            if (!comm.empty() && comm.back() == '\n') comm.pop_back();
            const std::string cmdline = readProcFile(folder + "/cmdline");
            // Arguments in cmdline are separated by NULs, so the text before the first one is
            // argv[0]. An empty cmdline gives an empty name.
            const std::string argv0 = baseName(cmdline.substr(0, cmdline.find('\0')));
            if (const auto* entry = host::matchDesktopEntry(entries, {baseName(app.path), argv0, comm})) {
                app.name = entry->name;
                app.bundleIdentifier = entry->id;
            } else {
                app.name = comm;
            }
            apps.push_back(std::move(app));
        }
        ::closedir(proc);
        return apps;
    }

    bool openURL(const std::string& url) override {
        // A leading "-" is refused rather than prefixed with "./" as for files, because that would
        // turn the address into a path.
        if (url.empty() || url.starts_with("-")) return false;
        return host::spawnDetached({"xdg-open", url});
    }

    bool openFile(const std::string& path) override {
        if (path.empty()) return false;
        return host::spawnDetached({"xdg-open", asOperand(path)});
    }

    bool revealInFileViewer(const std::string& path) override {
        if (path.empty()) return false;
        const bool viaBus = host::programExists("gdbus") || host::programExists("dbus-send");
        if (!viaBus && !host::programExists("xdg-open")) return false;
        // The file manager may take a moment to answer; the caller (often a screen) must not wait for it.
        // The request runs on a thread of the workspace's own, joined when the workspace goes.
        std::lock_guard guard(revealsLock_);
        // Drops finished requests so the list does not grow with each call. Erasing joins the
        // thread, which is brief because setting done is the last thing it does.
        std::erase_if(reveals_, [](const Reveal& r) { return r.done->load(); });
        auto done = std::make_shared<std::atomic<bool>>(false);
        // The thread holds its own copies of path and done, so neither the caller's string nor a
        // move of the list's elements affects it. True means the request was started, not that a
        // window appeared.
        reveals_.push_back({done, std::jthread([path, done] {
                                reveal(path);
                                done->store(true);
                            })});
        return true;
    }

  private:
    struct Reveal {
        std::shared_ptr<std::atomic<bool>> done;
        std::jthread thread;
    };
    std::mutex revealsLock_;
    std::vector<Reveal> reveals_;

    static void reveal(const std::string& path) {
        const std::string uri = fileUri(path);
        const auto timeout = std::chrono::seconds(5);
        std::optional<host::ProgramResult> shown;
        if (host::programExists("gdbus")) {
            // The address sits inside a quoted string of gdbus's array syntax; a quote in the path
            // arrives as %27 and cannot end it early.
            shown = host::runProgram({"gdbus", "call", "--session", "--dest", "org.freedesktop.FileManager1",
                                      "--object-path", "/org/freedesktop/FileManager1", "--method",
                                      "org.freedesktop.FileManager1.ShowItems", "['" + uri + "']", "''"},
                                     timeout);
        } else if (host::programExists("dbus-send")) {
            shown =
                host::runProgram({"dbus-send", "--session", "--print-reply",
                                  "--dest=org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                  "org.freedesktop.FileManager1.ShowItems", "array:string:" + uri, "string:"},
                                 timeout);
        }
        // A failed or timed-out call goes straight to the parent folder; dbus-send is not tried
        // after gdbus.
        if (shown && shown->exitStatus == 0) return;
        host::spawnDetached({"xdg-open", asOperand(parentFolder(path))});
    }
};

}  // namespace

std::shared_ptr<Workspace> hostWorkspace() {
    return std::make_shared<LinuxWorkspace>();
}

}  // namespace mm::platform
