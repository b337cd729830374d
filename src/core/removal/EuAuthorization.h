#pragma once
// The shared remover: ordinary removal as the logged-in user, and removal as administrator after one
// consent per run. Used synchronously, from background threads, by the junk cleaner and the duplicate
// finder.
#include <memory>
#include <mutex>
#include <string>

#include "core/removal/RemoveTree.h"
#include "platform/AdminAuthority.h"

namespace mm {

class EuAuthorization {
  public:
    static EuAuthorization& shareEuAuthorization();

    // Yes at once when a consent is held; otherwise asks for one (the system asks the user) and keeps it.
    bool allocAuthorization();
    // Releases the held consent, if any; always yes.
    bool freeAuthorization();
    bool isValidAuth() const;

    // Removes `path` as administrator (asking for consent first when none is held). Yes when the path
    // no longer exists afterwards.
    static bool removeItemAtPath(const std::string& path);
    // Ordinary removal (after making the item deletable), then the administrator's removal. `ordinary`
    // says how much of the path the ordinary removal may resolve as usual (all of it by default).
    bool synFastRemovePath(const std::string& path, const RemoveOptions& ordinary = {});

    EuAuthorization() = default;
    EuAuthorization(const EuAuthorization&) = delete;
    EuAuthorization& operator=(const EuAuthorization&) = delete;

  private:
    bool allocLocked();
    bool removePrivileged(const std::string& path);

    mutable std::mutex lock_;  // one privileged channel, used by one caller at a time
    std::unique_ptr<platform::AdminSession> authorizationRef;
};

}  // namespace mm
