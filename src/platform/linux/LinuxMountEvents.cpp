// Mount events on this host: the kernel marks /proc/self/mountinfo with POLLPRI whenever the mount
// table changes; the table is then read again and compared with the previous one.
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <sstream>

#include "platform/MountEvents.h"
#include "platform/UniqueFd.h"

namespace mm::platform {

namespace {

// The descriptor is reused between calls, hence the seek back to the start. As a set, two mounts
// stacked on one point count once, so removing the upper one shows no difference.
std::set<std::string> readMountPoints(int fd) {
    std::string text;
    char buffer[8192];
    ::lseek(fd, 0, SEEK_SET);
    ssize_t n = 0;
    // An interrupted read is tried again; end of file or another error ends the loop.
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
        if (n > 0) text.append(buffer, static_cast<size_t>(n));
    }
    std::set<std::string> points;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string id, parent, number, root, point;
        if (fields >> id >> parent >> number >> root >> point) points.insert(point);
    }
    return points;
}

class LinuxMountEventSource final : public MountEventSource {
  public:
    // Blocks the calling thread until a stop or a poll error, and runs the callback on that same
    // thread.
    void watch(std::stop_token stop, const std::function<void(const MountChange&)>& changed) override {
        UniqueFd table(::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC));
        UniqueFd wake(::eventfd(0, EFD_CLOEXEC));
        if (!table || !wake) return;
        const int wakeFd = wake.get();
        // Declared after wake, so it is destroyed first: its destructor waits for a callback
        // running in another thread, and the write cannot meet a closed descriptor.
        std::stop_callback onStop(stop, [wakeFd] {
            const uint64_t one = 1;
            (void)!::write(wakeFd, &one, sizeof one);
        });
        // Mounts already present are the baseline and are not reported.
        std::set<std::string> before = readMountPoints(table.get());
        while (!stop.stop_requested()) {
            // POLLPRI alone is asked for, because this file always counts as readable and POLLIN
            // would make the loop spin.
            pollfd fds[2] = {{table.get(), POLLPRI, 0}, {wakeFd, POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            if (fds[1].revents) return;
            if (!(fds[0].revents & (POLLPRI | POLLERR))) continue;
            std::set<std::string> now = readMountPoints(table.get());
            MountChange change;
            // With {/, /a} before and {/, /b} now, mounted gets /b and unmounted gets /a. The
            // algorithm needs sorted input, which the sets provide.
            std::set_difference(now.begin(), now.end(), before.begin(), before.end(), std::back_inserter(change.mounted));
            std::set_difference(before.begin(), before.end(), now.begin(), now.end(),
                                std::back_inserter(change.unmounted));
            before = std::move(now);
            // A change that leaves the set of points as it was, such as a remount with other
            // options, is not passed on.
            if (!change.mounted.empty() || !change.unmounted.empty()) changed(change);
        }
    }
};

}  // namespace

std::shared_ptr<MountEventSource> hostMountEventSource() {
    return std::make_shared<LinuxMountEventSource>();
}

}  // namespace mm::platform
