#include "platform/Bluetooth.h"

#include "platform/ServiceSlot.h"

namespace mm::platform {

namespace {
constinit ServiceSlot<BluetoothPower> gSlot(hostBluetoothPower);
}

BluetoothPower& bluetoothPower() {
    return gSlot.get();
}

void setBluetoothPower(std::shared_ptr<BluetoothPower> power) {
    gSlot.set(std::move(power));
}

}  // namespace mm::platform
