// The session's idle inhibit: the screen saver service's Inhibit (the desktops' common one), else
// logind's "idle" inhibitor. The screen saver's inhibit lasts as long as the connection that took it,
// so the connection is kept open while any inhibit is held.
#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <mutex>

#include "platform/Inhibit.h"
#include "platform/UniqueFd.h"
#include "platform/linux/SdBus.h"

namespace mm::platform {

namespace {

constexpr const char* kScreenSaver = "org.freedesktop.ScreenSaver";
constexpr const char* kScreenSaverPath = "/org/freedesktop/ScreenSaver";

// Each hold is either a screen saver cookie or a logind descriptor, filed under a number of this
// object's own, so callers release both kinds alike.
class LinuxIdleInhibitor final : public IdleInhibitor {
  public:
    // The lock stays held through the bus calls, so concurrent callers queue. logind is asked only
    // when the screen saver service gives no cookie; if both refuse, nothing is stored and no
    // number is used up.
    std::optional<uint32_t> inhibit(const std::string& application, const std::string& reason) override {
        std::lock_guard guard(lock_);
        Held held;
        if (auto cookie = screenSaverInhibit(application, reason)) {
            held.screenSaverCookie = *cookie;
        } else if (auto fd = logindInhibit(application, reason); fd.get() >= 0) {
            held.logindFd = std::move(fd);
        } else {
            return std::nullopt;
        }
        // The counter steps before use, so the first hold gets 1.
        const uint32_t cookie = ++lastCookie_;
        held_.emplace(cookie, std::move(held));
        return cookie;
    }

    // An unknown or already released cookie answers false. The result of UnInhibit is not looked
    // at: once the entry is found it is dropped and the answer is true.
    bool release(uint32_t cookie) override {
        std::lock_guard guard(lock_);
        auto found = held_.find(cookie);
        if (found == held_.end()) return false;
        if (found->second.screenSaverCookie && session_) {
            host::BusError error;
            host::sdBus()->call_method(session_.get(), kScreenSaver, kScreenSaverPath, kScreenSaver,
                                       "UnInhibit", error.get(), nullptr, "u",
                                       *found->second.screenSaverCookie);
        }
        held_.erase(found);  // a logind inhibit ends as its descriptor is closed
        return true;
    }

  private:
    struct Held {
        std::optional<uint32_t> screenSaverCookie;
        UniqueFd logindFd;
    };

    // The session bus is opened on first need and then reused. A failed open leaves session_
    // empty, so the next inhibit tries again.
    std::optional<uint32_t> screenSaverInhibit(const std::string& application, const std::string& reason) {
        if (!session_) session_ = host::openBus(false);
        if (!session_) return std::nullopt;
        host::BusError error;
        sd_bus_message* reply = nullptr;
        if (host::sdBus()->call_method(session_.get(), kScreenSaver, kScreenSaverPath, kScreenSaver,
                                       "Inhibit", error.get(), &reply, "ss", application.c_str(),
                                       reason.c_str()) < 0)
            return std::nullopt;
        host::Message owned(reply);
        uint32_t cookie = 0;
        if (host::sdBus()->message_read(reply, "u", &cookie) < 0) return std::nullopt;
        return cookie;
    }

    // The system bus connection may close on return, because this inhibit hangs on the descriptor
    // and not on the connection. An empty UniqueFd means failure.
    UniqueFd logindInhibit(const std::string& application, const std::string& reason) {
        host::Bus system = host::openBus(true);
        if (!system) return UniqueFd();
        host::BusError error;
        sd_bus_message* reply = nullptr;
        if (host::sdBus()->call_method(system.get(), "org.freedesktop.login1", "/org/freedesktop/login1",
                                       "org.freedesktop.login1.Manager", "Inhibit", error.get(), &reply,
                                       "ssss", "idle", application.c_str(), reason.c_str(), "block") < 0)
            return UniqueFd();
        host::Message owned(reply);
        int fd = -1;
        if (host::sdBus()->message_read(reply, "h", &fd) < 0) return UniqueFd();
        // The copy is numbered 3 or higher, clear of the standard streams, and close-on-exec,
        // since a child inheriting it would prolong the inhibit. A failed copy gives -1, which
        // inhibit() takes as a refusal.
        return UniqueFd(::fcntl(fd, F_DUPFD_CLOEXEC, 3));  // the reply owns its own copy
    }

    // Guards the three members below; the private helpers expect it to be held already.
    std::mutex lock_;
    host::Bus session_;
    std::map<uint32_t, Held> held_;
    uint32_t lastCookie_ = 0;
};

}  // namespace

std::shared_ptr<IdleInhibitor> hostIdleInhibitor() {
    return std::make_shared<LinuxIdleInhibitor>();
}

}  // namespace mm::platform
