// The default Bluetooth adapter: BlueZ over the system bus (the first adapter it lists), else the
// kernel's radio switch (rfkill) where BlueZ is not there. BlueZ's property changes tell the observers.
#include <fcntl.h>
#include <linux/rfkill.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <regex>
#include <stop_token>
#include <thread>

#include "platform/Bluetooth.h"
#include "platform/Environment.h"
#include "platform/UniqueFd.h"
#include "platform/linux/SdBus.h"

namespace mm::platform {

namespace {

constexpr const char* kBlueZ = "org.bluez";
constexpr const char* kAdapter = "org.bluez.Adapter1";
constexpr uint64_t kWaitMicroseconds = 200'000;  // how soon a released observer's thread notices

// The first adapter BlueZ lists under /org/bluez ("/org/bluez/hci0"); "" when there is none.
std::string defaultAdapter(sd_bus* bus) {
    host::BusError error;
    sd_bus_message* reply = nullptr;
    if (host::sdBus()->call_method(bus, kBlueZ, "/org/bluez", "org.freedesktop.DBus.Introspectable",
                                   "Introspect", error.get(), &reply, "") < 0)
        return "";
    // Owns the reply from here on, so the early returns below need no release of their own.
    host::Message owned(reply);
    const char* xml = nullptr;
    if (host::sdBus()->message_read(reply, "s", &xml) < 0 || !xml) return "";
    std::vector<std::string> adapters;
    // The string read from the reply lives inside that message, so the search runs on a copy.
    const std::string text = xml;
    static const std::regex node(R"(<node name="(hci[0-9]+)\")");
    for (std::sregex_iterator it(text.begin(), text.end(), node), end; it != end; ++it)
        adapters.push_back((*it)[1]);
    if (adapters.empty()) return "";
    // Sorted as text, so the choice does not hang on the order of the XML: hci1 and hci0 listed in
    // that order still give /org/bluez/hci0.
    std::sort(adapters.begin(), adapters.end());
    return "/org/bluez/" + adapters.front();
}

// The Bluetooth radios of the kernel's switch: whether any is there, and whether all are unblocked.
struct RadioState {
    bool present = false;
    // Starts true because each radio is and-ed into it. With no radio it stays true, so it means
    // something only when `present` is set.
    bool unblocked = true;
};

RadioState radios() {
    RadioState state;
    std::error_code ec;
    for (const auto& entry :
         std::filesystem::directory_iterator(environment().systemPath("/sys/class/rfkill"), ec)) {
        // A missing or unreadable attribute reads as "", which is not "0", so such a radio counts
        // as blocked.
        auto read = [&](const char* name) {
            std::ifstream in(entry.path() / name);
            std::string value;
            std::getline(in, value);
            return value;
        };
        if (read("type") != "bluetooth") continue;
        state.present = true;
        // One blocked radio is enough for false: soft "0" and hard "0" on the first, soft "1" on
        // the second gives unblocked = false.
        state.unblocked = state.unblocked && read("soft") == "0" && read("hard") == "0";
    }
    return state;
}

bool switchRadios(bool on) {
    UniqueFd fd(::open(environment().systemPath("/dev/rfkill").c_str(), O_WRONLY | O_CLOEXEC));
    if (fd.get() < 0) return false;
    rfkill_event event{};
    // CHANGE_ALL goes by the radio type, so no index is filled in. `soft` is the block, hence the
    // inversion: on = true writes 0.
    event.type = RFKILL_TYPE_BLUETOOTH;
    event.op = RFKILL_OP_CHANGE_ALL;
    event.soft = on ? 0 : 1;
    return ::write(fd.get(), &event, sizeof event) == static_cast<ssize_t>(sizeof event);
}

// Runs inside process() on the observing thread, with the observer's function as `userdata`. The
// signal carries the interface name and then a dictionary of changed properties, and they have to
// be read in that order.
int propertiesChanged(sd_bus_message* message, void* userdata, sd_bus_error*) {
    auto& changed = *static_cast<std::function<void(bool)>*>(userdata);
    const char* interface = nullptr;
    if (host::sdBus()->message_read(message, "s", &interface) < 0 || std::string(interface) != kAdapter)
        return 0;
    if (host::sdBus()->message_enter_container(message, 'a', "{sv}") < 0) return 0;
    // Entering gives 0 at the end of the array and a negative number on an error; both end the
    // loop.
    while (host::sdBus()->message_enter_container(message, 'e', "sv") > 0) {
        const char* name = nullptr;
        if (host::sdBus()->message_read(message, "s", &name) < 0) return 0;
        if (std::string(name) == "Powered") {
            int powered = 0;
            if (host::sdBus()->message_read(message, "v", "b", &powered) >= 0) changed(powered != 0);
            return 0;
        }
        // The value has to be skipped even though nobody wants it: sd-bus does not leave a
        // container that still has unread content.
        host::sdBus()->message_skip(message, "v");
        host::sdBus()->message_exit_container(message);
    }
    return 0;
}

class LinuxBluetoothPower final : public BluetoothPower {
  public:
    // Asks BlueZ first. No bus, no adapter or a failed property read all fall through to the radio
    // switch, and nullopt means that neither knows a Bluetooth radio.
    std::optional<bool> powered() override {
        if (host::Bus bus = host::openBus(true)) {
            const std::string adapter = defaultAdapter(bus.get());
            if (!adapter.empty()) {
                host::BusError error;
                int on = 0;
                if (host::sdBus()->get_property_trivial(bus.get(), kBlueZ, adapter.c_str(), kAdapter,
                                                        "Powered", error.get(), 'b', &on) >= 0)
                    return on != 0;
            }
        }
        const RadioState state = radios();
        if (!state.present) return std::nullopt;
        return state.unblocked;
    }

    bool setPowered(bool on) override {
        if (host::Bus bus = host::openBus(true)) {
            const std::string adapter = defaultAdapter(bus.get());
            if (!adapter.empty()) {
                host::BusError error;
                // Once BlueZ has an adapter its answer is final: a refused change returns false
                // and the radio switch is not tried.
                return host::sdBus()->set_property(bus.get(), kBlueZ, adapter.c_str(), kAdapter, "Powered",
                                                   error.get(), "b", on ? 1 : 0) >= 0;
            }
        }
        return radios().present && switchRadios(on);
    }

    std::shared_ptr<void> observe(std::function<void(bool)> changed) override {
        auto callback = std::make_shared<std::function<void(bool)>>(std::move(changed));
        // Answered once the subscription stands (or failed), so no change after observe() is missed.
        std::promise<void> subscribed;
        // Taken before the promise is moved into the thread's function, since afterwards the local
        // one has no state left.
        std::future<void> standing = subscribed.get_future();
        // The thread is the token: releasing it stops and joins the thread.
        auto thread = std::make_shared<std::jthread>(
            [callback, subscribed = std::move(subscribed)](std::stop_token stop) mutable {
                host::Bus bus = host::openBus(true);
                const bool listening =
                    bus && host::sdBus()->match_signal(bus.get(), nullptr, kBlueZ, nullptr,
                                                       "org.freedesktop.DBus.Properties", "PropertiesChanged",
                                                       propertiesChanged, callback.get()) >= 0;
                // Set on failure too, or observe() would wait for ever. Without a subscription the
                // loop is skipped and the token stands for a thread that has ended.
                subscribed.set_value();
                while (listening && !stop.stop_requested()) {
                    const int r = host::sdBus()->process(bus.get(), nullptr);
                    if (r < 0) return;
                    // Waits only when nothing was pending, so queued signals are drained first.
                    // The limit lets the stop request be seen after about 0.2 seconds even on a
                    // silent bus.
                    if (r == 0) host::sdBus()->wait(bus.get(), kWaitMicroseconds);
                }
            });
        standing.wait();
        // Shared as void, the pointer still destroys the jthread. That joins, so the last
        // reference must not be dropped from within `changed`, which runs on the thread being
        // joined.
        return thread;
    }
};

}  // namespace

std::shared_ptr<BluetoothPower> hostBluetoothPower() {
    return std::make_shared<LinuxBluetoothPower>();
}

}  // namespace mm::platform
