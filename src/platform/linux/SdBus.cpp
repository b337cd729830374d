/*
 * Loads libsystemd and hands out a table of its sd-bus functions. The first call to sdBus() builds
 * one static object, which opens the library and then looks up each function by name. Later calls
 * get the same answer, so a load that failed is not tried again while the process runs.
 */
#include "platform/linux/SdBus.h"

#include "platform/linux/SharedLibrary.h"

namespace mm::platform::host {

namespace {

struct LoadedSdBus {
    SharedLibrary library{"libsystemd.so.0",
                          "the session's services (idle inhibit, Bluetooth) are not reachable"};
    // Members are initialised in the order they are declared, so the library and the table must
    // both stand before `complete`, whose initialiser uses them. The && chain stops at the first
    // name that cannot be bound and leaves the pointers after it null.
    SdBusFunctions functions;
    bool complete = library.bind(functions.open_user, "sd_bus_open_user") &&
                    library.bind(functions.open_system, "sd_bus_open_system") &&
                    library.bind(functions.flush_close_unref, "sd_bus_flush_close_unref") &&
                    library.bind(functions.process, "sd_bus_process") &&
                    library.bind(functions.wait, "sd_bus_wait") &&
                    library.bind(functions.call_method, "sd_bus_call_method") &&
                    library.bind(functions.get_property_trivial, "sd_bus_get_property_trivial") &&
                    library.bind(functions.set_property, "sd_bus_set_property") &&
                    library.bind(functions.match_signal, "sd_bus_match_signal") &&
                    library.bind(functions.message_read, "sd_bus_message_read") &&
                    library.bind(functions.message_skip, "sd_bus_message_skip") &&
                    library.bind(functions.message_enter_container, "sd_bus_message_enter_container") &&
                    library.bind(functions.message_exit_container, "sd_bus_message_exit_container") &&
                    library.bind(functions.message_unref, "sd_bus_message_unref") &&
                    library.bind(functions.error_free, "sd_bus_error_free");
};

}  // namespace

const SdBusFunctions* sdBus() {
    static const LoadedSdBus loaded;  // made once, on the first thread that asks
    return loaded.complete ? &loaded.functions : nullptr;
}

}  // namespace mm::platform::host
