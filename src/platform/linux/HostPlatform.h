#pragma once
// This host's implementations of the platform services. A program calls installHostPlatform() first
// thing in main; from then on every accessor answers the host's service (made on first use) unless a
// test installs a fake. The network is not among them: the programs that go online install it themselves
// (platform::installHostNetwork()).
#include <memory>

#include "platform/AdminAuthority.h"
#include "platform/AudioOutput.h"
#include "platform/Backlight.h"
#include "platform/BlockDevices.h"
#include "platform/BlueLightClient.h"
#include "platform/Bluetooth.h"
#include "platform/DirectoryReader.h"
#include "platform/Environment.h"
#include "platform/FileFacts.h"
#include "platform/HostStatistics.h"
#include "platform/Inhibit.h"
#include "platform/LoginItems.h"
#include "platform/MountEvents.h"
#include "platform/Programs.h"
#include "platform/SmartSource.h"
#include "platform/SmcController.h"
#include "platform/UserDefaults.h"
#include "platform/Volumes.h"
#include "platform/Workspace.h"

namespace mm::platform {

void installHostPlatform();

// Each host service on its own (the host's tests use them directly).
std::shared_ptr<AdminAuthority> hostAdminAuthority();
std::shared_ptr<AudioOutput> makeAudioOutput();
std::shared_ptr<Backlight> makeBacklight();
std::shared_ptr<BlockDevices> makeBlockDevices();
std::shared_ptr<BluetoothPower> hostBluetoothPower();
std::shared_ptr<DirectoryReader> makeHostDirectoryReader();
std::shared_ptr<Environment> hostEnvironment();
std::shared_ptr<FileFacts> hostFileFacts();
std::shared_ptr<HostStatistics> makeHostStatistics();
std::shared_ptr<IdleInhibitor> hostIdleInhibitor();
std::shared_ptr<LoginItems> hostLoginItems();
std::shared_ptr<MountEventSource> hostMountEventSource();
std::shared_ptr<Programs> hostPrograms();
std::shared_ptr<SmartSource> hostSmartSource();
std::shared_ptr<SmcController> makeSmcController();
std::shared_ptr<UserDefaults> hostUserDefaults();
std::shared_ptr<Volumes> hostVolumes();
std::shared_ptr<Workspace> hostWorkspace();
// The desktop's night light; it does nothing (and answers false) where the desktop has none.
std::unique_ptr<BlueLightClient> createBlueLightClient();

}  // namespace mm::platform
