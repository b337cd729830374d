#pragma once
// Owned sd-bus objects, released with their owner.
#include <systemd/sd-bus.h>

#include <memory>

namespace mm::platform::host {

struct BusRelease {
    void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
struct MessageRelease {
    void operator()(sd_bus_message* m) const { sd_bus_message_unref(m); }
};
using Bus = std::unique_ptr<sd_bus, BusRelease>;
using Message = std::unique_ptr<sd_bus_message, MessageRelease>;

// An error that frees itself.
struct BusError {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    ~BusError() { sd_bus_error_free(&error); }
    sd_bus_error* get() { return &error; }
};

// The session or system bus (DBUS_SESSION_BUS_ADDRESS / DBUS_SYSTEM_BUS_ADDRESS say where); null when it
// cannot be reached.
inline Bus openBus(bool system) {
    sd_bus* bus = nullptr;
    const int r = system ? sd_bus_open_system(&bus) : sd_bus_open_user(&bus);
    return Bus(r >= 0 ? bus : nullptr);
}

}  // namespace mm::platform::host
