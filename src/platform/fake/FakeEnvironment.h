/*
 * Answers each environment query straight from a public field, so a test changes an answer by
 * assigning to it. The scoped holder installs a fresh instance and withdraws it when it ends. The
 * fields have no lock, so set them while no other thread reads them.
 */
#pragma once
// An environment whose every answer a test sets.
#include <map>

#include "platform/Environment.h"

namespace mm::platform {

class FakeEnvironment final : public Environment {
  public:
    std::string homeFolder = "/tmp/mm-fake-home";
    std::string login = "tester";
    uid_t uid = 501;
    std::string tmp = "/tmp";
    std::optional<OsVersion> version = OsVersion{26, 2, 0};
    std::string root;
    // The transparent std::less<> lets variable() search by string_view without building a string.
    std::map<std::string, std::string, std::less<>> variables;

    std::string home() const override { return homeFolder; }
    std::string loginName() const override { return login; }
    uid_t userId() const override { return uid; }
    std::string temporaryFolder() const override { return tmp; }
    std::optional<OsVersion> osVersion() const override { return version; }
    std::string rootPrefix() const override { return root; }
    std::optional<std::string> variable(std::string_view name) const override {
        auto it = variables.find(name);
        if (it == variables.end()) return std::nullopt;
        return it->second;
    }
};

// Installs a fake environment for the life of a test and restores the host's afterwards.
class ScopedFakeEnvironment {
  public:
    ScopedFakeEnvironment() : env_(std::make_shared<FakeEnvironment>()) { setEnvironment(env_); }
    // Scopes must not be nested: the inner one passes nullptr, which does not bring the outer fake
    // back.
    ~ScopedFakeEnvironment() { setEnvironment(nullptr); }
    FakeEnvironment* operator->() { return env_.get(); }
    FakeEnvironment& get() { return *env_; }

  private:
    std::shared_ptr<FakeEnvironment> env_;
};

}  // namespace mm::platform
