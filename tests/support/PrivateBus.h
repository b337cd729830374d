#pragma once
// A D-Bus daemon of the test's own, standing in for both the session and the system bus (the
// environment variables point at it while it lives), and a small service on it whose objects a test
// declares with an sd-bus vtable. Where no daemon can start, ok() is false and reason() says why.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

#include "support/TempFolder.h"

extern char** environ;

namespace mm::testing {

class PrivateBus {
  public:
    PrivateBus() {
        if (::access("/usr/bin/dbus-daemon", X_OK) != 0) {
            reason_ = "dbus-daemon is not installed";
            return;
        }
        const std::string socket = folder_ / "bus";
        const std::string config = folder_.write("bus.conf",
            "<busconfig><type>session</type><listen>unix:path=" + socket + "</listen><auth>EXTERNAL</auth>"
            "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
            "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>");
        int fds[2];
        if (::pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const std::string configArgument = "--config-file=" + config;
        const char* argv[] = {"dbus-daemon", configArgument.c_str(), "--nofork", "--print-address=1", nullptr};
        const int rc = ::posix_spawn(&pid_, "/usr/bin/dbus-daemon", &actions, nullptr,
                                     const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        std::string line;
        char c = 0;
        while (rc == 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') line += c;
        ::close(fds[0]);
        if (rc != 0 || line.empty()) {
            reason_ = "dbus-daemon did not start";
            return;
        }
        address_ = line;
        for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "DBUS_SYSTEM_BUS_ADDRESS"}) {
            const char* was = std::getenv(name);
            saved_.emplace_back(name, was ? std::optional<std::string>(was) : std::nullopt);
            ::setenv(name, address_.c_str(), 1);
        }
    }
    ~PrivateBus() {
        for (auto& [name, value] : saved_) {
            if (value) {
                ::setenv(name, value->c_str(), 1);
            } else {
                ::unsetenv(name);
            }
        }
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    bool ok() const { return !address_.empty(); }
    const std::string& reason() const { return reason_; }

  private:
    TempFolder folder_;
    pid_t pid_ = -1;
    std::string address_;
    std::string reason_;
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// A service on the private bus: owns `name` and serves `vtable` at `path` for `interface` on a thread
// of its own (handlers run there) until it is destroyed.
class BusService {
  public:
    BusService(const char* name, const char* path, const char* interface, const sd_bus_vtable* vtable,
               void* userdata) {
        if (sd_bus_open_user(&bus_) < 0) return;
        if (sd_bus_add_object_vtable(bus_, nullptr, path, interface, vtable, userdata) < 0) return;
        if (sd_bus_request_name(bus_, name, 0) < 0) return;
        ready_ = true;
        thread_ = std::jthread([this](std::stop_token stop) {
            while (!stop.stop_requested()) {
                if (sd_bus_process(bus_, nullptr) == 0) sd_bus_wait(bus_, 20'000);
            }
        });
    }
    ~BusService() {
        thread_ = std::jthread();
        if (bus_) sd_bus_flush_close_unref(bus_);
    }
    BusService(const BusService&) = delete;
    BusService& operator=(const BusService&) = delete;

    bool ready() const { return ready_; }
    sd_bus* bus() const { return bus_; }

  private:
    sd_bus* bus_ = nullptr;
    bool ready_ = false;
    std::jthread thread_;
};

}  // namespace mm::testing
