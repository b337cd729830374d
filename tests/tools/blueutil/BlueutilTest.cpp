// blueutil and the host's Bluetooth power against a BlueZ of the test's own on a private bus, and the
// kernel's radio switch under a root of the test's own.
#include "tools/blueutil/Blueutil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <linux/rfkill.h>
#include <mutex>
#include <sstream>

#include "platform/Bluetooth.h"
#include "platform/fake/FakeEnvironment.h"
#include "support/PrivateBus.h"

namespace mm::blueutil {
namespace {

// Powered is atomic because the bus callbacks and the test body use it from different threads:
// run() blocks the test's thread while the service has to answer.
struct Adapter {
    std::atomic<bool> powered{false};
};

// A D-Bus boolean travels through the variable arguments as an int, so the flag is turned into 1
// or 0 before it is appended.
int getPowered(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata,
               sd_bus_error*) {
    return sd_bus_message_append(reply, "b", static_cast<Adapter*>(userdata)->powered.load() ? 1 : 0);
}

// Reading a "b" fills a whole int, so the target must not be a bool. A negative result goes back
// to sd-bus as the error of the call. The new value is stored before the change signal goes out,
// so a listener that asks again on hearing the signal gets the new state.
int setPowered(sd_bus* bus, const char* path, const char* interface, const char*, sd_bus_message* value,
               void* userdata, sd_bus_error*) {
    int on = 0;
    const int r = sd_bus_message_read(value, "b", &on);
    if (r < 0) return r;
    static_cast<Adapter*>(userdata)->powered = on != 0;
    return sd_bus_emit_properties_changed(bus, path, interface, "Powered", nullptr);
}

// The offset 0 hands the Adapter pointer to the callbacks unchanged. The EMITS_CHANGE flag only
// declares that changes are signalled; sending the signal is left to setPowered.
const sd_bus_vtable kAdapterVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_WRITABLE_PROPERTY("Powered", "b", getPowered, setPowered, 0, SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE),
    SD_BUS_VTABLE_END};

struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

ToolRun run(std::vector<std::string> args) {
    std::ostringstream out, err;
    const int status = runBlueutil(args, out, err);
    return {status, out.str(), err.str()};
}

struct BlueutilTest : ::testing::Test {
    BlueutilTest() {
        env->root = root.path();  // no radio switch there unless a test makes one
        platform::setBluetoothPower(nullptr);
    }
    // The environment is given a path inside this folder, so the folder is declared first and is
    // destroyed last.
    testing::TempFolder root;
    platform::ScopedFakeEnvironment env;
};

TEST_F(BlueutilTest, SwitchesBlueZsDefaultAdapterAndHearsItsChanges) {
    testing::PrivateBus bus;
    if (!bus.ok()) GTEST_SKIP() << bus.reason();
    Adapter adapter;
    testing::BusService bluez("org.bluez", "/org/bluez/hci0", "org.bluez.Adapter1", kAdapterVtable, &adapter);
    ASSERT_TRUE(bluez.ready());

    // The observer runs on the listening thread, so the lock guards heard there and in the wait
    // below.
    std::mutex lock;
    std::condition_variable changed;
    std::vector<bool> heard;
    auto observer = platform::bluetoothPower().observe([&](bool on) {
        std::lock_guard guard(lock);
        heard.push_back(on);
        changed.notify_all();
    });

    EXPECT_EQ(run({"-p"}).out, "0\n");
    ASSERT_EQ(run({"-p", "1"}).status, 0);
    EXPECT_TRUE(adapter.powered);
    EXPECT_EQ(run({"-p"}).out, "1\n");
    ASSERT_EQ(run({"-p", "0"}).status, 0);
    EXPECT_FALSE(adapter.powered);
    {
        std::unique_lock guard(lock);
        // The predicate is tested before the first wait, so signals that came in earlier are not
        // missed. After ten seconds the wait gives up and the comparison below fails with whatever
        // was heard.
        changed.wait_for(guard, std::chrono::seconds(10), [&] { return heard.size() >= 2; });
        EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    }
    observer.reset();  // stops and joins the listening thread
}

TEST_F(BlueutilTest, WithoutBlueZTheRadioSwitchServes) {
    testing::PrivateBus bus;  // a bus without BlueZ on it
    if (!bus.ok()) GTEST_SKIP() << bus.reason();
    const ToolRun none = run({"-p", "1"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, "blueutil: no Bluetooth adapter\n");

    // With a soft block of 1 the radio is off, so the first query prints 0. The wlan entry is a
    // second switch of another type, which has to be passed over.
    root.write("sys/class/rfkill/rfkill0/type", "bluetooth\n");
    root.write("sys/class/rfkill/rfkill0/soft", "1\n");
    root.write("sys/class/rfkill/rfkill0/hard", "0\n");
    root.write("sys/class/rfkill/rfkill1/type", "wlan\n");
    // An ordinary empty file takes the place of the device, so the event that the tool writes can
    // be read back from it.
    root.write("dev/rfkill", "");
    EXPECT_EQ(run({"-p"}).out, "0\n");
    ASSERT_EQ(run({"-p", "1"}).status, 0);
    std::ifstream device(root / "dev/rfkill", std::ios::binary);
    // The event starts as zeros, which match neither the expected type nor the expected operation,
    // so those two checks pass only on bytes that the tool wrote. A soft value of 0 lifts the
    // block, which is how power on is expressed.
    rfkill_event event{};
    ASSERT_TRUE(device.read(reinterpret_cast<char*>(&event), sizeof event));
    EXPECT_EQ(event.type, RFKILL_TYPE_BLUETOOTH);
    EXPECT_EQ(event.op, RFKILL_OP_CHANGE_ALL);
    EXPECT_EQ(event.soft, 0);
}

TEST_F(BlueutilTest, RefusesWhatItDoesNotKnow) {
    // The cases are no arguments, a value other than 0 or 1, an unknown option and one argument
    // too many.
    for (const auto& args : std::vector<std::vector<std::string>>{{}, {"-p", "2"}, {"--connect", "x"}, {"-p", "1", "x"}}) {
        const ToolRun r = run(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "usage: blueutil -p [0|1]\n");
    }
}

}  // namespace
}  // namespace mm::blueutil
