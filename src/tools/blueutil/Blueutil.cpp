/*
 * Reads or switches the Bluetooth adapter's power through the platform's interface. The arguments
 * are checked in full before the adapter is asked for, so a wrong command line only prints the
 * usage and gives 1.
 */
#include "tools/blueutil/Blueutil.h"

#include "platform/Bluetooth.h"

namespace mm::blueutil {

int runBlueutil(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const bool query = args.size() == 1 && (args[0] == "-p" || args[0] == "--power");
    const bool change = args.size() == 2 && (args[0] == "-p" || args[0] == "--power") &&
                        (args[1] == "0" || args[1] == "1" || args[1] == "off" || args[1] == "on");
    if (!query && !change) {
        err << "usage: blueutil -p [0|1]\n";
        return 1;
    }
    platform::BluetoothPower& power = platform::bluetoothPower();
    if (query) {
        // An empty answer means there is no adapter, which differs from one that is off.
        const auto on = power.powered();
        if (!on) {
            err << "blueutil: no Bluetooth adapter\n";
            return 1;
        }
        out << (*on ? "1" : "0") << "\n";
        return 0;
    }
    const bool on = args[1] == "1" || args[1] == "on";
    // Only the presence of an answer matters here, so a missing adapter gets its own message.
    if (!power.powered()) {
        err << "blueutil: no Bluetooth adapter\n";
        return 1;
    }
    if (!power.setPowered(on)) {
        err << "blueutil: the adapter could not be switched " << (on ? "on" : "off") << "\n";
        return 1;
    }
    return 0;
}

}  // namespace mm::blueutil
