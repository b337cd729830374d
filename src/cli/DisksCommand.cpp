// disks list|smart|mount|unmount|eject|rename|erase|verify|repair: the disk module from a terminal, on the
// same engine and the same disk tool as the screen.
#include <cstdio>
#include <memory>
#include <optional>

#include "cli/Command.h"
#include "cli/Json.h"
#include "core/common/Dispatch.h"
#include "core/disks/DiskOperations.h"
#include "core/disks/FirstAid.h"
#include "core/disks/SmartAttribute.h"
#include "core/disks/VolumeInventory.h"
#include "core/disks/VolumeMgr.h"

namespace mm::cli {

namespace {

// The one usage text for all disk verbs: help prints it on standard output with status 0,
// usageError on standard error with status 2.
constexpr const char* kUsage =
    "usage: mac-manager-cli disks list [--json]\n"
    "       mac-manager-cli disks smart [DEV] [--json]\n"
    "       mac-manager-cli disks mount|unmount|eject|verify|repair VOLUME\n"
    "       mac-manager-cli disks rename VOLUME NAME\n"
    "       mac-manager-cli disks erase VOLUME [--name NAME] [--type TYPE] --yes\n"
    "VOLUME is a volume's device (its volumePath), name or mount point.\n";

int usageError(const char* why = nullptr) {
    if (why) std::fprintf(stderr, "mac-manager-cli: disks: %s\n", why);
    std::fputs(kUsage, stderr);
    return 2;
}

// When the enumeration yields nothing the result is an empty vector, so list prints empty groups
// or no rows, and findVolume reports that there is no such volume.
std::vector<VolumeObj> listVolumes() {
    auto descriptions = CVolumeMgr().enumDiskVolumesInfo();
    std::vector<VolumeObj> volumes;
    if (descriptions)
        for (const auto& d : *descriptions) volumes.push_back(VolumeObj::fromDescription(d));
    return volumes;
}

void writeVolume(JsonWriter& json, const VolumeObj& v) {
    json.beginObject();
    json.field("volumeName", v.volumeName);
    json.field("BusProtocol", v.BusProtocol);
    json.field("bCanEject", v.bCanEject);
    json.field("volumeTotalSize", v.volumeTotalSize);
    json.field("diskType", v.diskType);
    json.field("volumeFreeSize", v.volumeFreeSize);
    json.field("volumePath", v.volumePath);
    json.field("parentWholeDisk", v.parentWholeDisk);
    json.field("volumeMountPoint", v.volumeMountPoint);
    json.field("diskUUID", v.diskUUID);
    json.field("volumeTotalSizeNum", v.volumeTotalSizeNum);
    json.field("volumeFreeSizeNum", v.volumeFreeSizeNum);
    json.field("isWritable", v.isWritable);
    json.endObject();
}

int list(const Arguments& args) {
    bool asJson = false;
    for (const auto& a : args) {
        if (a != "--json") return usageError("unknown option");
        asJson = true;
    }
    const auto volumes = listVolumes();
    if (asJson) {
        JsonWriter json(stdout);
        json.beginObject();
        // Two passes over the same volumes, split by bCanEject. Both keys are written even when a
        // group is empty, so a machine with one fixed disk still gives an "external" key with an
        // empty array.
        for (const bool external : {false, true}) {
            json.key(external ? "external" : "internal");
            json.beginArray();
            for (const auto& v : volumes)
                if (v.bCanEject == external) writeVolume(json, v);
            json.endArray();
        }
        json.endObject();
        json.finishLine();
        return 0;
    }
    const auto grouped = groupVolumes(volumes);
    for (size_t row = 0; row < grouped.rows.size(); ++row) {
        if (grouped.rows[row].isHeader()) {
            // The heading is chosen by position: a header in row 0 is the internal group and a
            // header further down is the external one. This depends on the order in which
            // groupVolumes builds its rows.
            std::printf("%s\n", row == 0 ? "内部磁盘" : "外部磁盘");
            continue;
        }
        // A row holds an index into the vector that was grouped, so volumes must not be reordered
        // or refilled between groupVolumes and this loop.
        const VolumeObj& v = volumes[grouped.rows[row].volume];
        std::printf("  %s\t%s\t%s / %s\t%s\t%s\n", v.volumePath.c_str(), v.volumeName.c_str(),
                    v.volumeFreeSize.c_str(), v.volumeTotalSize.c_str(), v.diskType.c_str(),
                    v.volumeMountPoint.c_str());
    }
    return 0;
}

int smart(const Arguments& args) {
    bool asJson = false;
    std::optional<std::string> device;
    for (const auto& a : args) {
        // At most one device is accepted; a second one, or any other word starting with a dash,
        // ends in the usage error. Without a device, a null pointer is passed on.
        if (a == "--json") asJson = true;
        else if (!device && a.rfind("-", 0) != 0) device = a;
        else return usageError("unknown option");
    }
    // A terminal command has no event loop to run main-queue tasks, so a manual queue is installed
    // and drained by hand below. It has to be in place before the reading starts, as does the
    // readingTaken callback.
    auto queue = std::make_shared<dispatch::ManualQueue>();
    dispatch::installMainQueue(queue);
    bool taken = false;
    CSMARTAttribute attribute;
    attribute.readingTaken = [&] { taken = true; };
    attribute.GetSmartAttribute(device ? device->c_str() : nullptr);
    while (!taken) {
        // Wakes at least about once a second to check again. The flag alone ends the loop, so a
        // reading that finished during the call above skips the wait entirely.
        queue->waitForTask(std::chrono::seconds(1));
        queue->drain();
    }
    const int temperature = attribute.GetTemperature();
    const uint64_t hours = attribute.GetPowerOnHour(), cycles = attribute.GetPowerCycleCount();
    if (asJson) {
        JsonWriter json(stdout);
        json.beginObject();
        json.field("temperature", temperature);
        json.field("powerOnHours", hours);
        json.field("powerCycleCount", cycles);
        json.endObject();
        json.finishLine();
    } else {
        std::printf("temperature\t%d\npowerOnHours\t%llu\npowerCycleCount\t%llu\n", temperature,
                    static_cast<unsigned long long>(hours), static_cast<unsigned long long>(cycles));
    }
    return 0;
}

std::optional<VolumeObj> findVolume(const std::string& what) {
    // The prefix is dropped only for the device comparison: "/dev/disk2s1" is compared as
    // "disk2s1" with volumePath, while name and mount point are compared with the text as typed.
    // The first volume that matches any of the three wins. The check for an empty mount point
    // keeps an unmounted volume from matching an empty argument on that field.
    std::string device = what.rfind("/dev/", 0) == 0 ? what.substr(5) : what;
    for (const auto& v : listVolumes())
        if (v.volumePath == device || v.volumeName == what || (!v.volumeMountPoint.empty() && v.volumeMountPoint == what))
            return v;
    std::fprintf(stderr, "mac-manager-cli: %s: no such volume in the disk list\n", what.c_str());
    return std::nullopt;
}

int outcome(bool ok, const char* what, const VolumeObj& v) {
    if (ok) return 0;
    std::fprintf(stderr, "mac-manager-cli: %s: %s failed\n", v.volumeName.c_str(), what);
    return 1;
}

// Runs verify or repair to its end on the calling thread, draining a manual queue as smart does.
// The callbacks hold references to locals and to v, so the function may not return before finished
// has been called.
int firstAid(bool repair, const VolumeObj& v) {
    auto queue = std::make_shared<dispatch::ManualQueue>();
    dispatch::installMainQueue(queue);
    dispatch::Receiver receiver;
    bool ended = false, succeeded = false;
    FirstAid aid;
    FirstAidEvents events;
    events.changeShowOutPut = [](const std::string& text) {
        std::fputs(text.c_str(), stdout);
        // Shows each piece of output at once, even when standard output is a pipe and would
        // otherwise be buffered until the end.
        std::fflush(stdout);
    };
    events.finished = [&](bool ok, const std::string& error) {
        ended = true;
        succeeded = ok;
        if (!ok && !error.empty()) std::fprintf(stderr, "mac-manager-cli: %s: %s\n", v.volumeName.c_str(), error.c_str());
    };
    aid.start(repair, v.volumeName, receiver, std::move(events));
    while (!ended) {
        queue->waitForTask(std::chrono::seconds(1));
        queue->drain();
    }
    return succeeded ? 0 : 1;
}

int erase(const Arguments& args) {
    std::optional<std::string> volume, name, type;
    bool yes = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--yes") yes = true;
        else if (args[i] == "--name" && i + 1 < args.size()) name = args[++i];
        else if (args[i] == "--type" && i + 1 < args.size()) type = args[++i];
        else if (!volume && args[i].rfind("--", 0) != 0) volume = args[i];
        else return usageError("unknown option");
    }
    if (!volume) return usageError("erase needs a volume");
    if (!yes) return usageError("erase destroys every file on the volume; confirm with --yes");
    auto v = findVolume(*volume);
    if (!v) return 1;
    // Tested on the volume that was found, not on the argument, so the refusal holds whether it
    // was named by device, name or mount point.
    if (v->volumeMountPoint == "/") {
        std::fprintf(stderr, "mac-manager-cli: %s: the system volume is never erased\n", v->volumeName.c_str());
        return 1;
    }
    // Options left out keep the present values: erasing a volume named Data with only --yes plans
    // the format with the name Data and its current diskType.
    const auto plan = planFormat(*v, name.value_or(v->volumeName), type.value_or(v->diskType));
    return outcome(formatVolume(*v, plan), "erase", *v);
}

}  // namespace

int runDisks(const Arguments& args) {
    if (args.empty()) return usageError();
    const std::string& verb = args[0];
    const Arguments rest(args.begin() + 1, args.end());
    if (verb == "-h" || verb == "--help") return std::fputs(kUsage, stdout), 0;
    if (verb == "list") return list(rest);
    if (verb == "smart") return smart(rest);
    if (verb == "erase") return erase(rest);
    const bool takesName = verb == "rename";
    // The list serves as the test for a known verb; one that matches nothing leaves the loop for
    // the usage error below. A matching verb always returns inside the body, so the loop never
    // goes on after a match.
    for (const char* v : {"mount", "unmount", "eject", "rename", "verify", "repair"}) {
        if (verb != v) continue;
        // The count is checked before the disks are listed: rename needs a volume and a name, the
        // others just a volume.
        if (rest.size() != (takesName ? 2u : 1u)) return usageError("wrong number of arguments");
        auto volume = findVolume(rest[0]);
        if (!volume) return 1;
        if (verb == "mount") return outcome(mountVolume(*volume), "mount", *volume);
        if (verb == "unmount") return outcome(unmountVolume(*volume), "unmount", *volume);
        if (verb == "eject") return outcome(ejectVolume(*volume), "eject", *volume);
        if (verb == "verify" || verb == "repair") return firstAid(verb == "repair", *volume);
        // Only rename gets this far. The wanted name goes through renameName together with the
        // volume, and an empty result is reported as a usage error before anything is changed.
        const auto name = renameName(*volume, rest[1]);
        if (!name) return usageError("rename needs a name");
        return outcome(renameVolume(*volume, *name), "rename", *volume);
    }
    return usageError("unknown command");
}

}  // namespace mm::cli
