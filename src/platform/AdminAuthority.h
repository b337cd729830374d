#pragma once
// The administrator's consent and the privileged removal. On this host the consent is polkit's
// (pkexec), which starts our privileged helper once; the helper then serves removal requests over a
// pipe until the session is released, so the user is asked once per session.
#include <memory>
#include <string>

namespace mm::platform {

// A consent that has been given: a privileged channel that removes paths.
class AdminSession {
  public:
    virtual ~AdminSession() = default;
    // Removes `path` as administrator, no component of it followed through a link. Answers true when
    // the path no longer exists afterwards (already gone counts as removed); otherwise false and why.
    virtual bool removeItem(const std::string& path, std::string* error) = 0;
    // False once the privileged side has gone away (the consent must then be asked again).
    virtual bool isAlive() const = 0;
};

struct ConsentResult {
    std::unique_ptr<AdminSession> session;  // null when refused or failed
    int status = 0;                         // 0 on success; otherwise the launcher's status or errno
};

class AdminAuthority {
  public:
    virtual ~AdminAuthority() = default;
    // Asks for the administrator's consent; blocks the calling thread while the system asks the user.
    virtual ConsentResult requestConsent() = 0;
};

AdminAuthority& adminAuthority();
void setAdminAuthority(std::shared_ptr<AdminAuthority> authority);
void installHost(std::shared_ptr<AdminAuthority> (*makeHost)());

}  // namespace mm::platform
