/*
 * Installs the host platform and passes the arguments, without the program name, to runOpen.
 */
#include <iostream>

#include "platform/linux/HostPlatform.h"
#include "tools/open/Open.h"

int main(int argc, char** argv) {
    mm::platform::installHostPlatform();
    return mm::open::runOpen(std::vector<std::string>(argv + 1, argv + argc), std::cerr);
}
