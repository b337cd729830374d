// Backlights on this host: /sys/class/backlight/<name>/{brightness,max_brightness} through the root
// prefix, in name order with the firmware's and the platform's own (the built-in panel) first. A
// brightness is set through logind's SetBrightness for the session (which an ordinary user may call)
// and, where that is not available, by writing the sysfs file. Under a root prefix only the file is
// written, so a fixture tree never reaches the machine's real display.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Backlight.h"
#include "platform/Environment.h"
#include "platform/linux/Spawn.h"

namespace mm::platform {

namespace {

namespace fs = std::filesystem;

std::optional<long long> readNumber(const fs::path& path) {
    std::ifstream in(path);
    long long value = 0;
    if (!(in >> value)) return std::nullopt;
    return value;
}

struct Device {
    std::string name;
    fs::path folder;
    long long maximum = 0;
};

// Built-in panels first: their kernel kind is "firmware" or "platform" (a "raw" one comes after).
int rank(const fs::path& folder) {
    std::ifstream in(folder / "type");
    std::string type;
    in >> type;
    return type == "firmware" ? 0 : type == "platform" ? 1 : 2;
}

std::vector<Device> devices() {
    std::vector<std::pair<int, Device>> found;
    std::error_code error;
    for (fs::directory_iterator it(environment().systemPath("/sys/class/backlight"), error), end;
         !error && it != end; it.increment(error)) {
        const auto maximum = readNumber(it->path() / "max_brightness");
        if (!maximum || *maximum <= 0) continue;
        found.push_back({rank(it->path()), {it->path().filename().string(), it->path(), *maximum}});
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second.name < b.second.name;
    });
    std::vector<Device> out;
    for (auto& [r, device] : found) out.push_back(std::move(device));
    return out;
}

bool setThroughLogind(const Device& device, long long value) {
    const auto result = host::runProgram({"busctl", "call", "org.freedesktop.login1",
                                          "/org/freedesktop/login1/session/auto", "org.freedesktop.login1.Session",
                                          "SetBrightness", "ssu", "backlight", device.name, std::to_string(value)},
                                         std::chrono::seconds(5));
    return result && result->exitStatus == 0;
}

class LinuxBacklight final : public Backlight {
  public:
    std::vector<BacklightDisplay> displays() override {
        std::vector<BacklightDisplay> out;
        for (const Device& device : devices()) {
            const auto current = readNumber(device.folder / "brightness");
            if (!current) continue;
            out.push_back({device.name, std::clamp(double(*current) / double(device.maximum), 0.0, 1.0)});
        }
        return out;
    }

    bool setBrightness(size_t index, double fraction) override {
        const auto all = devices();
        if (index >= all.size() || !std::isfinite(fraction)) return false;
        const Device& device = all[index];
        const long long value = std::llround(std::clamp(fraction, 0.0, 1.0) * double(device.maximum));
        if (environment().rootPrefix().empty() && host::programExists("busctl") && setThroughLogind(device, value))
            return true;
        std::ofstream out(device.folder / "brightness");
        out << value << '\n';
        out.flush();
        return bool(out);
    }
};

}  // namespace

std::shared_ptr<Backlight> makeBacklight() {
    return std::make_shared<LinuxBacklight>();
}

}  // namespace mm::platform
