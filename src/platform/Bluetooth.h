#pragma once
// The power of the default Bluetooth adapter, and its changes.
#include <functional>
#include <memory>
#include <optional>

namespace mm::platform {

class BluetoothPower {
  public:
    virtual ~BluetoothPower() = default;
    // Whether the default adapter is powered; nullopt when there is none.
    virtual std::optional<bool> powered() = 0;
    // Switches it; answers whether that was accepted.
    virtual bool setPowered(bool on) = 0;
    // Calls `changed` (on a thread of the service's own) with the new state whenever the adapter is
    // powered on or off, until the returned token is released; releasing it waits for a call under way.
    virtual std::shared_ptr<void> observe(std::function<void(bool powered)> changed) = 0;
};

// The process-wide service: the host's unless a test installs another (nullptr restores the host's).
BluetoothPower& bluetoothPower();
void setBluetoothPower(std::shared_ptr<BluetoothPower> power);
void installHost(std::shared_ptr<BluetoothPower> (*makeHost)());

}  // namespace mm::platform
