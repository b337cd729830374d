// The privileged helper: started through the system's consent dialog (pkexec), it removes the paths the
// application sends over its standard input until that input ends. Every path is walked from "/"
// without following a symbolic link and removed relative to its parent folder, so a path that a user
// can change cannot redirect a removal made with administrator rights.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "core/removal/RemoveTree.h"
#include "platform/linux/AdminHelperProtocol.h"
#include "platform/linux/HostPlatform.h"

namespace protocol = mm::platform::adminhelper;

namespace {

bool isPipe(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode);
}

// The real user id of process `pid`, from the kernel's status file.
bool realUserOf(pid_t pid, uid_t* uid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (status >> key) {
        if (key == "Uid:") {
            unsigned long value = 0;
            if (!(status >> value)) return false;
            *uid = static_cast<uid_t>(value);
            return true;
        }
        status.ignore(4096, '\n');
    }
    return false;
}

// Administrator rights are served only as pkexec hands them out: running as root, for the user pkexec
// names (PKEXEC_UID), to the very process that started pkexec (our parent, running as that user), over
// the pipes that process holds. Started any other way (from a terminal, by another user's program) the
// helper does nothing.
const char* refusal() {
    if (::geteuid() != 0) return "not running as the administrator";
    const char* caller = std::getenv("PKEXEC_UID");
    char* end = nullptr;
    const unsigned long callerUid = caller && *caller ? std::strtoul(caller, &end, 10) : 0;
    if (!caller || !*caller || *end != '\0') return "not started by pkexec";
    uid_t parentUid = 0;
    if (!realUserOf(::getppid(), &parentUid) || parentUid != static_cast<uid_t>(callerUid))
        return "not started for the program that asked";
    if (!isPipe(STDIN_FILENO) || !isPipe(STDOUT_FILENO)) return "not connected to the program that asked";
    return nullptr;
}

}  // namespace

int main() {
    mm::platform::installHostPlatform();
    if (const char* why = refusal()) {
        std::fprintf(stderr, "mm-admin-helper: %s; nothing done\n", why);
        return 126;
    }
    ::signal(SIGPIPE, SIG_IGN);
    if (!protocol::writeAll(STDOUT_FILENO, &protocol::kReady, 1)) return 1;
    while (auto path = protocol::readMessage(STDIN_FILENO)) {
        std::string error;
        bool removed = false;
        if (path->empty() || path->front() != '/' || path->find('\0') != std::string::npos) {
            error = "not an absolute path";
        } else {
            removed = mm::removeTreeNoFollow(*path, &error);
        }
        const char status = removed ? protocol::kRemoved : protocol::kFailed;
        if (!protocol::writeAll(STDOUT_FILENO, &status, 1) || !protocol::writeMessage(STDOUT_FILENO, error))
            return 1;
    }
    return 0;
}
