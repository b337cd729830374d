#pragma once
// The session's and the system's message bus through sd-bus, loaded from libsystemd when first used.
// Owned sd-bus objects are released with their owner.
#include <systemd/sd-bus.h>

#include <memory>

namespace mm::platform::host {

// The functions of sd-bus that we call. Every one is there when the table is usable at all.
struct SdBusFunctions {
    decltype(&::sd_bus_open_user) open_user = nullptr;
    decltype(&::sd_bus_open_system) open_system = nullptr;
    decltype(&::sd_bus_flush_close_unref) flush_close_unref = nullptr;
    decltype(&::sd_bus_process) process = nullptr;
    decltype(&::sd_bus_wait) wait = nullptr;
    decltype(&::sd_bus_call_method) call_method = nullptr;
    decltype(&::sd_bus_get_property_trivial) get_property_trivial = nullptr;
    decltype(&::sd_bus_set_property) set_property = nullptr;
    decltype(&::sd_bus_match_signal) match_signal = nullptr;
    decltype(&::sd_bus_message_read) message_read = nullptr;
    decltype(&::sd_bus_message_skip) message_skip = nullptr;
    decltype(&::sd_bus_message_enter_container) message_enter_container = nullptr;
    decltype(&::sd_bus_message_exit_container) message_exit_container = nullptr;
    decltype(&::sd_bus_message_unref) message_unref = nullptr;
    decltype(&::sd_bus_error_free) error_free = nullptr;
};

// The table, null when libsystemd (or one of its functions) is missing. Any bus object exists only
// through it, so code holding one calls sdBus()-> without checking again.
const SdBusFunctions* sdBus();

struct BusRelease {
    void operator()(sd_bus* bus) const { sdBus()->flush_close_unref(bus); }
};
struct MessageRelease {
    void operator()(sd_bus_message* m) const { sdBus()->message_unref(m); }
};
using Bus = std::unique_ptr<sd_bus, BusRelease>;
using Message = std::unique_ptr<sd_bus_message, MessageRelease>;

// An error that frees itself.
struct BusError {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    ~BusError() {
        if (error.name || error.message) sdBus()->error_free(&error);
    }
    sd_bus_error* get() { return &error; }
};

// The session or system bus (DBUS_SESSION_BUS_ADDRESS / DBUS_SYSTEM_BUS_ADDRESS say where); null when it
// cannot be reached or sd-bus is not there.
inline Bus openBus(bool system) {
    const SdBusFunctions* functions = sdBus();
    if (!functions) return Bus();
    sd_bus* bus = nullptr;
    const int r = system ? functions->open_system(&bus) : functions->open_user(&bus);
    return Bus(r >= 0 ? bus : nullptr);
}

}  // namespace mm::platform::host
