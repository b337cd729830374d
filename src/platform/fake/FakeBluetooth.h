/*
 * Keeps the power state and the observer list under one lock; setPowered changes the state, then
 * calls the observers in the order they were added.
 */
#pragma once
// A Bluetooth adapter in memory: setPowered changes it (unless refused) and tells the observers.
#include <mutex>
#include <vector>

#include "platform/Bluetooth.h"

namespace mm::platform {

class FakeBluetoothPower final : public BluetoothPower {
  public:
    std::optional<bool> powered() override {
        std::lock_guard guard(lock_);
        return state_;
    }
    bool setPowered(bool on) override {
        std::vector<std::function<void(bool)>> observers;
        {
            std::lock_guard guard(lock_);
            if (refuse || !state_) return false;
            state_ = on;
            // Copied so the callbacks run with the lock free; an observer calling powered() would
            // otherwise lock the same mutex twice.
            observers = observers_;
        }
        for (auto& observer : observers) observer(on);
        return true;
    }
    std::shared_ptr<void> observe(std::function<void(bool)> changed) override {
        std::lock_guard guard(lock_);
        observers_.push_back(std::move(changed));
        // The observer stays registered for the life of the fake, whatever happens to this token.
        return std::make_shared<int>(0);
    }
    // Changes the state without telling observers; nullopt makes setPowered return false.
    void setState(std::optional<bool> state) {
        std::lock_guard guard(lock_);
        state_ = state;
    }

    bool refuse = false;

  private:
    std::mutex lock_;
    std::optional<bool> state_ = false;
    std::vector<std::function<void(bool)>> observers_;
};

}  // namespace mm::platform
