// The controller on this host, over the kernel's hardware monitors (/sys/class/hwmon through the root
// prefix). Every temperature input becomes an "sp78" key of four characters starting with "T":
// - the processor's chip (coretemp, k10temp, zenpower, cpu_thermal): its package or die input — the one
//   labelled "Package id 0", "Tctl" or "Tdie", else its first — is "TC0P", the processor proximity key
//   the monitor reads by default; its other inputs are "TC1C", "TC2C", …;
// - every other chip: "T", the chip name's first letter in capitals ("X" for a "C", so only the
//   processor's keys start with "TC"), and a two-character running number ("TN00", "TN01" for nvme).
// Chips are taken in the kernel's order (hwmon0, hwmon1, …), inputs by number; a value is read from its
// file at every read, so a key whose input stops answering fails that read only.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "platform/Environment.h"
#include "platform/SmcKeyTable.h"

namespace mm::platform {

namespace {

namespace fs = std::filesystem;

std::string firstLine(const fs::path& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// The number after `prefix` in a name such as "hwmon12" or "temp3_input"; nullopt when there is none.
std::optional<unsigned> numberAfter(const std::string& name, const std::string& prefix, const std::string& suffix) {
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0) return {};
    if (name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) return {};
    const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    if (digits.empty() || digits.size() > 6 || !std::all_of(digits.begin(), digits.end(), ::isdigit)) return {};
    return static_cast<unsigned>(std::stoul(digits));
}

// The numbered entries of `folder` named prefix<N>suffix, by number.
std::map<unsigned, fs::path> numbered(const fs::path& folder, const std::string& prefix, const std::string& suffix) {
    std::map<unsigned, fs::path> found;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (auto n = numberAfter(it->path().filename().string(), prefix, suffix)) found[*n] = it->path();
    }
    return found;
}

bool isProcessorChip(const std::string& name) {
    static const std::set<std::string> chips = {"coretemp", "k10temp", "zenpower", "cpu_thermal", "cpu-thermal"};
    return chips.count(name) > 0;
}

bool isPackageLabel(const std::string& label) {
    return label.rfind("Package id", 0) == 0 || label == "Tctl" || label == "Tdie";
}

char digit36(unsigned n) {
    return "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[n % 36];
}

SmcKey temperatureKey(const std::string& name, fs::path input) {
    SmcKey key;
    key.key = smcKeyFromName(name);
    key.dataType = kSmcTypeSp78;
    key.dataSize = 2;
    key.read = [input = std::move(input)](std::vector<uint8_t>& bytes) {
        const std::string text = firstLine(input);
        char* end = nullptr;
        const long milli = std::strtol(text.c_str(), &end, 10);
        if (text.empty() || end == text.c_str()) return false;
        bytes = sp78Bytes(double(milli) / 1000.0);
        return true;
    };
    return key;
}

std::vector<SmcKey> sensorKeys() {
    std::vector<SmcKey> keys;
    std::map<char, unsigned> running;
    unsigned processorCores = 1;
    bool packageTaken = false;
    for (const auto& [number, chip] : numbered(environment().systemPath("/sys/class/hwmon"), "hwmon", "")) {
        const std::string chipName = firstLine(chip / "name");
        const auto inputs = numbered(chip, "temp", "_input");
        if (inputs.empty()) continue;
        if (isProcessorChip(chipName)) {
            // The package input first, so it is the key a reader finds first.
            unsigned package = inputs.begin()->first;
            for (const auto& [n, path] : inputs) {
                if (isPackageLabel(firstLine(chip / ("temp" + std::to_string(n) + "_label")))) {
                    package = n;
                    break;
                }
            }
            for (const auto& [n, path] : inputs) {
                if (n == package && !packageTaken) {
                    keys.insert(keys.begin(), temperatureKey("TC0P", path));
                    packageTaken = true;
                } else if (processorCores < 36) {
                    keys.push_back(temperatureKey(std::string("TC") + digit36(processorCores++) + "C", path));
                }
            }
            continue;
        }
        char letter = chipName.empty() ? 'X' : char(std::toupper(static_cast<unsigned char>(chipName[0])));
        if (letter == 'C' || !std::isalnum(static_cast<unsigned char>(letter))) letter = 'X';
        for (const auto& [n, path] : inputs) {
            unsigned& next = running[letter];
            if (next >= 36 * 36) break;
            keys.push_back(temperatureKey(std::string("T") + letter + digit36(next / 36) + digit36(next), path));
            ++next;
        }
    }
    return keys;
}

class LinuxSmcController final : public SmcController {
  public:
    std::unique_ptr<SmcConnection> open(int32_t& result) override {
        auto keys = sensorKeys();
        if (keys.empty()) {
            result = kIOReturnNotFound;
            return nullptr;
        }
        result = kIOReturnSuccess;
        return std::make_unique<SmcKeyTableConnection>(std::move(keys));
    }
};

}  // namespace

std::shared_ptr<SmcController> makeSmcController() {
    return std::make_shared<LinuxSmcController>();
}

}  // namespace mm::platform
