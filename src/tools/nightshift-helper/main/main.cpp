/*
 * Installs the host platform, then runs the helper with a factory for its light client.
 */
#include "platform/linux/HostPlatform.h"
#include "tools/nightshift-helper/NightShiftHelper.h"

int main(int argc, char** argv) {
    mm::platform::installHostPlatform();
    return mm::nightshift::runNightShiftHelper(argc, argv,
                                               [] { return mm::platform::createBlueLightClient(); });
}
