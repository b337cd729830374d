/*
 * Installs the host platform, then passes on the arguments without program name.
 */
#include "platform/linux/HostPlatform.h"
#include "tools/brightness/BrightnessTool.h"

int main(int argc, char** argv) {
    mm::platform::installHostPlatform();
    return mm::brightness::brightnessMain(std::vector<std::string>(argv + 1, argv + argc));
}
