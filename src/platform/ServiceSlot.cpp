/*
 * Ends the process when a service is needed but none is installed: it names the service on stderr,
 * then aborts without returning.
 */
#include "platform/ServiceSlot.h"

#include <cstdio>
#include <cstdlib>

namespace mm::platform {

void reportMissingService(const char* name) {
    std::fprintf(stderr,
                 "mac-manager: the platform service \"%s\" was used before one was installed "
                 "(a program calls platform::installHostPlatform() first; a test installs a fake)\n",
                 name);
    std::fflush(stderr);
    std::abort();
}

}  // namespace mm::platform
