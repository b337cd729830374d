/*
 * Installs the host platform and passes the arguments, without the program name, to runOsascript.
 */
#include <iostream>

#include "platform/linux/HostPlatform.h"
#include "tools/osascript/Osascript.h"

int main(int argc, char** argv) {
    mm::platform::installHostPlatform();
    return mm::osascript::runOsascript(std::vector<std::string>(argv + 1, argv + argc), std::cerr);
}
