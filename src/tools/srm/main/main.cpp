#include <signal.h>

#include <cstdio>

#include "platform/linux/HostPlatform.h"
#include "tools/srm/SrmMain.h"

int main(int argc, char** argv) {
    mm::platform::installHostPlatform();
    // A reader that went away must not end an erase half-way: output errors are ignored.
    ::signal(SIGPIPE, SIG_IGN);
    return mm::srm::runSrm(argc, argv, stdout, stderr);
}
