/*
 * Hands installHost one factory function for each service of this host, from administrator consent
 * to the workspace. The functions are passed uncalled, so when and how often a service is built is
 * decided by installHost, not here.
 */
#include "platform/linux/HostPlatform.h"

namespace mm::platform {

void installHostPlatform() {
    installHost(hostAdminAuthority);
    installHost(makeAudioOutput);
    installHost(makeBacklight);
    installHost(makeBlockDevices);
    installHost(hostBluetoothPower);
    installHost(makeHostDirectoryReader);
    installHost(hostEnvironment);
    installHost(hostFileFacts);
    installHost(makeHostStatistics);
    installHost(hostIdleInhibitor);
    installHost(hostLoginItems);
    installHost(hostMountEventSource);
    installHost(hostPrograms);
    installHost(hostSmartSource);
    installHost(makeSmcController);
    installHost(hostUserDefaults);
    installHost(hostVolumes);
    installHost(hostWorkspace);
}

}  // namespace mm::platform
