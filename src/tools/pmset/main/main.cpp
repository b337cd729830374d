/*
 * Installs the host platform and passes the arguments to pmsetMain.
 */
#include "platform/linux/HostPlatform.h"
#include "tools/pmset/PowerReport.h"

int main(int argc, char** argv) {
    mm::platform::installHostPlatform();
    return mm::pmset::pmsetMain(std::vector<std::string>(argv + 1, argv + argc));
}
