/*
 * Installs the host platform first, then runs the tool, whose answer becomes the exit status.
 */
#include <cstdio>
#include <iostream>

#include "platform/linux/HostPlatform.h"
#include "tools/defaults/Defaults.h"

int main(int argc, char** argv) {
    mm::platform::installHostPlatform();
    return mm::defaults::runDefaults(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
