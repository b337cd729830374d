/*
 * Routes access to the process-wide Bluetooth power service through one slot, which the three
 * functions below share.
 */
#include "platform/Bluetooth.h"

#include "platform/ServiceSlot.h"

namespace mm::platform {

namespace {
constinit ServiceSlot<BluetoothPower> gSlot("Bluetooth power");
}

BluetoothPower& bluetoothPower() {
    return gSlot.get();
}

void setBluetoothPower(std::shared_ptr<BluetoothPower> power) {
    gSlot.set(std::move(power));
}

// Takes a plain function pointer, so a factory lambda must capture nothing.
void installHost(std::shared_ptr<BluetoothPower> (*makeHost)()) {
    gSlot.installHost(makeHost);
}

}  // namespace mm::platform
