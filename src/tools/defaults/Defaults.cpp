/*
 * Reads and writes preferences kept as one property list file per domain. runDefaults() strips the
 * host option and the verb, and read() or write() then finds the file through domainFile(). A
 * write loads the whole dictionary, changes one key and stores it again under a lock on the
 * folder. Only after the file is stored is the change passed on to the desktop's own settings.
 */
#include "tools/defaults/Defaults.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <fstream>

#include "platform/Environment.h"
#include "platform/UniqueFd.h"
#include "tools/defaults/DefaultsText.h"
#include "tools/defaults/DesktopCounterparts.h"

namespace mm::defaults {

namespace {

constexpr const char* kUsage =
    "usage: defaults [-currentHost] read DOMAIN [KEY]\n"
    "       defaults [-currentHost] write DOMAIN KEY [-bool|-boolean|-int|-integer|-float|-string|-date] VALUE\n";

bool isPathDomain(const std::string& domain) {
    return domain.find('/') != std::string::npos || domain.starts_with("~");
}

std::string fileNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The name a message shows and the desktop counterparts are found by.
std::string domainName(const std::string& domain) {
    // The three spellings of the global domain become one name. A path is cut down to its file
    // name without the suffix, so `~/x/com.example.app.plist` gives `com.example.app`.
    if (domain == "-g" || domain == "NSGlobalDomain" || domain == "-globalDomain") return "NSGlobalDomain";
    if (!isPathDomain(domain)) return domain;
    std::string name = fileNameOf(domain);
    if (name.ends_with(".plist")) name.resize(name.size() - 6);
    return name;
}

void makeFolders(const std::string& file) {
    // Creates the parents from the top down: for `/a/b/c.plist` first `/a`, then `/a/b`. The
    // search starts at 1 to pass over the root. Results are ignored because mkdir also fails for
    // folders that already exist.
    for (size_t slash = file.find('/', 1); slash != std::string::npos; slash = file.find('/', slash + 1))
        ::mkdir(file.substr(0, slash).c_str(), 0700);
}

std::string folderOf(const std::string& file) {
    const size_t slash = file.rfind('/');
    return slash == std::string::npos || slash == 0 ? "/" : file.substr(0, slash);
}

// The stored preferences: nullopt when the file is missing; a file that is there but is no dictionary
// is `damaged`.
std::optional<plist::Dictionary> load(const std::string& file, bool& damaged) {
    damaged = false;
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return std::nullopt;
    auto value = plist::readFile(file);
    if (value && value->asDictionary()) return *value->asDictionary();
    // An empty file counts as an empty dictionary, so a write can fill it instead of refusing it
    // as damaged.
    if (st.st_size == 0) return plist::Dictionary{};
    damaged = true;
    return std::nullopt;
}

int read(const std::vector<std::string>& args, bool currentHost, std::ostream& out, std::ostream& err) {
    if (args.empty() || args.size() > 2) {
        err << kUsage;
        return 1;
    }
    const std::string& domain = args[0];
    bool damaged = false;
    const auto stored = load(domainFile(domain, currentHost), damaged);
    if (!stored && args.size() == 1) {
        err << "\nDomain " << domainName(domain) << " does not exist\n";
        return 1;
    }
    if (args.size() == 1) {
        out << printed(plist::Value(*stored)) << "\n";
        return 0;
    }
    // The placeholder iterator is not compared with anything, because the next test checks
    // `stored` first.
    const auto found = stored ? stored->find(args[1]) : plist::Dictionary::const_iterator{};
    if (!stored || found == stored->end()) {
        err << "\nThe domain/default pair of (" << domainName(domain) << ", " << args[1] << ") does not exist\n";
        return 1;
    }
    out << printed(found->second) << "\n";
    return 0;
}

int write(const std::vector<std::string>& args, bool currentHost, std::ostream& err) {
    if (args.size() != 3 && args.size() != 4) {
        err << kUsage;
        return 1;
    }
    const std::string& domain = args[0];
    const std::string& key = args[1];
    const std::string typeFlag = args.size() == 4 ? args[2] : "";
    // The value is parsed before folders are made or the file is opened, so a bad one leaves the
    // disk untouched. Without a type flag the empty string is passed as the type.
    const auto value = parsedValue(typeFlag, args.back());
    if (!value) {
        err << "defaults: cannot store \"" << args.back() << "\" as " << (typeFlag.empty() ? "-string" : typeFlag)
            << "\n" << kUsage;
        return 1;
    }
    const std::string file = domainFile(domain, currentHost);
    makeFolders(file);
    // Two writers of one folder's preferences take turns, so neither loses the other's key.
    platform::UniqueFd folder(::open(folderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The lock must be taken before load() and held until the file is written. Otherwise two
    // writers could start from the same dictionary, and the second would drop the first one's key.
    if (folder.get() >= 0) ::flock(folder.get(), LOCK_EX);
    bool damaged = false;
    plist::Dictionary stored = load(file, damaged).value_or(plist::Dictionary{});
    // load() gives no dictionary for a damaged file, so going on would replace its contents with
    // this one key.
    if (damaged) {
        err << "defaults: " << file << " is not a property list; left as it is\n";
        return 1;
    }
    stored[key] = *value;
    if (!plist::writeFile(file, plist::Value(std::move(stored)), true)) {
        err << "defaults: could not write " << file << "\n";
        return 1;
    }
    // Released before the desktop is told, so other writers do not wait for that step.
    if (folder.get() >= 0) ::flock(folder.get(), LOCK_UN);
    applyToDesktop(desktopSettingsFor(domainName(domain), key, *value));
    return 0;
}

// Keeps only the hex digits, in upper case, and groups 32 of them as 8-4-4-4-12:
// `0123456789abcdef0123456789abcdef` becomes `01234567-89AB-CDEF-0123-456789ABCDEF`. Any other
// number of digits is returned without dashes, except none, which gives the zero form.
std::string asUuid(const std::string& id) {
    std::string hex;
    for (char c : id)
        if (std::isxdigit(static_cast<unsigned char>(c))) hex += static_cast<char>(std::toupper(c));
    if (hex.size() != 32) return hex.empty() ? "00000000-0000-0000-0000-000000000000" : hex;
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
           hex.substr(20);
}

}  // namespace

// If the file cannot be read, `id` stays empty and asUuid() supplies the zero form, so the result
// is never empty.
std::string hostIdentifier() {
    std::ifstream in(platform::environment().systemPath("/etc/machine-id"));
    std::string id;
    std::getline(in, id);
    return asUuid(id);
}

std::string domainFile(const std::string& domain, bool currentHost) {
    platform::Environment& env = platform::environment();
    // A domain given as a path names its file directly, so `currentHost` has no effect on it. The
    // suffix is added only when it is not there.
    if (isPathDomain(domain)) {
        std::string path = env.expandTilde(domain);
        return path.ends_with(".plist") ? path : path + ".plist";
    }
    const std::string name = domainName(domain) == "NSGlobalDomain" ? ".GlobalPreferences" : domain;
    const std::string preferences = env.home() + "/Library/Preferences/";
    // A per-host file has the identifier in its name, so a different machine id leads to a
    // different file.
    if (currentHost) return preferences + "ByHost/" + name + "." + hostIdentifier() + ".plist";
    return preferences + name + ".plist";
}

int runDefaults(const std::vector<std::string>& given, std::ostream& out, std::ostream& err) {
    std::vector<std::string> args = given;
    bool currentHost = false;
    // The option is recognised only in front of the verb; anywhere later it is an ordinary
    // argument.
    if (!args.empty() && args[0] == "-currentHost") {
        currentHost = true;
        args.erase(args.begin());
    }
    if (args.empty()) {
        err << kUsage;
        return 1;
    }
    const std::string verb = args[0];
    args.erase(args.begin());
    if (verb == "read") return read(args, currentHost, out, err);
    if (verb == "write") return write(args, currentHost, err);
    err << "defaults: unknown command \"" << verb << "\"\n" << kUsage;
    return 1;
}

}  // namespace mm::defaults
