/*
 * Answers questions about the user and the machine from environment variables first, then from the
 * password database or a fixed default. Every lookup goes through variable() and nothing is
 * cached, so a changed variable shows at the next call.
 */
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/Environment.h"

namespace mm::platform {

namespace {

// The macOS release this host stands in for, unless MM_MACOS_VERSION says otherwise.
constexpr const char* kDefaultMacOsVersion = "26.2";

class LinuxEnvironment final : public Environment {
  public:
    std::string home() const override {
        if (auto h = variable("HOME"); h && !h->empty()) return *h;
        if (const passwd* pw = getpwuid(getuid())) return pw->pw_dir;
        return "/";
    }
    std::string loginName() const override {
        if (auto u = variable("USER"); u && !u->empty()) return *u;
        if (const passwd* pw = getpwuid(getuid())) return pw->pw_name;
        return {};
    }
    uid_t userId() const override { return getuid(); }
    std::string temporaryFolder() const override {
        if (auto t = variable("TMPDIR"); t && !t->empty()) return *t;
        return "/tmp";
    }
    std::optional<OsVersion> osVersion() const override {
        const std::string text = variable("MM_MACOS_VERSION").value_or(kDefaultMacOsVersion);
        OsVersion v;
        // One number is enough: "26.2" sets major and minor and leaves bugFix as OsVersion
        // initialises it, while text without a leading number gives nullopt.
        if (std::sscanf(text.c_str(), "%d.%d.%d", &v.major, &v.minor, &v.bugFix) < 1) return std::nullopt;
        return v;
    }
    std::string rootPrefix() const override {
        std::string root = variable("MM_ROOT").value_or("");
        while (!root.empty() && root.back() == '/') root.pop_back();
        return root;
    }
    std::optional<std::string> variable(std::string_view name) const override {
        // getenv needs a terminated string, which a string_view does not promise.
        const char* value = std::getenv(std::string(name).c_str());
        if (!value) return std::nullopt;
        return std::string(value);
    }
};

}  // namespace

std::shared_ptr<Environment> hostEnvironment() {
    return std::make_shared<LinuxEnvironment>();
}

}  // namespace mm::platform
