// The privileged helper: started through the system's consent dialog (pkexec), it removes the paths the
// application sends over its standard input until that input ends. Every path is walked from "/"
// without following a symbolic link and removed relative to its parent folder, so a path that a user
// can change cannot redirect a removal made with administrator rights.
#include <signal.h>
#include <unistd.h>

#include <string>

#include "core/removal/RemoveTree.h"
#include "platform/linux/AdminHelperProtocol.h"

namespace protocol = mm::platform::adminhelper;

int main() {
    ::signal(SIGPIPE, SIG_IGN);
    if (!protocol::writeAll(STDOUT_FILENO, &protocol::kReady, 1)) return 1;
    while (auto path = protocol::readMessage(STDIN_FILENO)) {
        std::string error;
        bool removed = false;
        if (path->empty() || path->front() != '/' || path->find('\0') != std::string::npos) {
            error = "not an absolute path";
        } else {
            removed = mm::removal::removeTreeNoFollow(*path, &error);
        }
        const char status = removed ? protocol::kRemoved : protocol::kFailed;
        if (!protocol::writeAll(STDOUT_FILENO, &status, 1) || !protocol::writeMessage(STDOUT_FILENO, error))
            return 1;
    }
    return 0;
}
