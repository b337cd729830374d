/*
 * Installs the host platform, then runs the tool without the program name.
 */
#include <iostream>

#include "platform/linux/HostPlatform.h"
#include "tools/blueutil/Blueutil.h"

int main(int argc, char** argv) {
    mm::platform::installHostPlatform();
    return mm::blueutil::runBlueutil(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
