// SMART data on this host: read from the drive by ATA pass-through (SG_IO with ATA PASS-THROUGH(16):
// SMART ENABLE OPERATIONS, READ DATA, READ THRESHOLDS), which needs read access to the device node.
// Drives without ATA SMART (NVMe, most virtual disks) get the kernel's drive temperature from hwmon
// (the nvme and drivetemp drivers), when it has one.
#include <fcntl.h>
#include <glob.h>
#include <scsi/sg.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/SmartSource.h"
#include "platform/UniqueFd.h"
#include "platform/linux/MountInfo.h"

namespace mm::platform {

namespace {

constexpr uint8_t kSmartCommand = 0xB0;
constexpr uint8_t kReadData = 0xD0, kReadThresholds = 0xD1, kEnableOperations = 0xD8;

// One SMART sub-command; `data` is 512 bytes for the reads, nullptr for enabling. Answers 0 or an errno.
int smartCommand(int fd, uint8_t feature, uint8_t* data) {
    uint8_t cdb[16] = {};
    cdb[0] = 0x85;                          // ATA PASS-THROUGH (16)
    cdb[1] = data ? (4 << 1) : (3 << 1);    // PIO data-in, or non-data
    cdb[2] = data ? 0x0E : 0x20;            // from the device, in blocks, count in the sector count; or check condition
    cdb[4] = feature;
    cdb[6] = data ? 1 : 0;
    cdb[10] = 0x4F;
    cdb[12] = 0xC2;
    cdb[14] = kSmartCommand;
    uint8_t sense[32] = {};
    sg_io_hdr_t io{};
    io.interface_id = 'S';
    io.cmd_len = sizeof cdb;
    io.cmdp = cdb;
    io.mx_sb_len = sizeof sense;
    io.sbp = sense;
    io.dxfer_direction = data ? SG_DXFER_FROM_DEV : SG_DXFER_NONE;
    io.dxfer_len = data ? 512 : 0;
    io.dxferp = data;
    io.timeout = 5000;
    if (::ioctl(fd, SG_IO, &io) != 0) return errno;
    if ((io.info & SG_INFO_OK_MASK) != SG_INFO_OK && io.sb_len_wr == 0) return EIO;
    if (io.host_status != 0 || (io.driver_status & 0x0F) > 1) return EIO;
    return 0;
}

std::string firstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// "disk0" is the disk of the running system; other names are this host's disk names.
std::string hostDiskName(const std::string& bsdName) {
    if (bsdName != "disk0") return bsdName;
    std::string disk;
    forEachMount("/proc/self/mountinfo", [&](const MountInfoEntry& mount) {
        if (mount.mountPoint != "/") return true;
        char resolved[PATH_MAX];
        if (!::realpath(("/sys/dev/block/" + mount.deviceNumber).c_str(), resolved)) return false;
        std::string folder = resolved;
        struct stat st {};
        if (::stat((folder + "/partition").c_str(), &st) == 0) folder = folder.substr(0, folder.rfind('/'));
        disk = folder.substr(folder.rfind('/') + 1);
        return false;
    });
    return disk;
}

std::optional<int> hwmonTemperature(const std::string& disk) {
    for (const char* pattern : {"/device/hwmon/hwmon*/temp1_input", "/device/hwmon*/temp1_input",
                                "/device/device/hwmon/hwmon*/temp1_input"}) {
        glob_t found{};
        const std::string full = "/sys/block/" + disk + pattern;
        if (::glob(full.c_str(), 0, nullptr, &found) == 0 && found.gl_pathc > 0) {
            const std::string text = firstLine(found.gl_pathv[0]);
            ::globfree(&found);
            if (!text.empty()) return static_cast<int>(std::strtol(text.c_str(), nullptr, 10) / 1000);
        } else {
            ::globfree(&found);
        }
    }
    return std::nullopt;
}

class LinuxSmartSource final : public SmartSource {
  public:
    SmartReading read(const std::string& bsdName) override {
        SmartReading reading;
        const std::string disk = hostDiskName(bsdName);
        if (disk.empty() || disk.find('/') != std::string::npos) return reading;
        struct stat st {};
        if (::stat(("/sys/block/" + disk).c_str(), &st) != 0) return reading;
        reading.found = true;
        reading.driveTemperature = hwmonTemperature(disk);
        UniqueFd fd(::open(("/dev/" + disk).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        auto failed = [&](SmartStep step, int error) {
            reading.failed = step;
            reading.errorNumber = error;
            return reading;
        };
        if (!fd) return failed(SmartStep::Open, errno);
        if (int error = smartCommand(fd.get(), kEnableOperations, nullptr)) return failed(SmartStep::Enable, error);
        SmartDataBlock data{};
        if (int error = smartCommand(fd.get(), kReadData, data.data())) return failed(SmartStep::ReadData, error);
        reading.data = data;
        SmartDataBlock thresholds{};
        if (int error = smartCommand(fd.get(), kReadThresholds, thresholds.data()))
            return failed(SmartStep::ReadThresholds, error);
        reading.thresholdsRead = true;
        return reading;
    }
};

}  // namespace

std::shared_ptr<SmartSource> hostSmartSource() {
    return std::make_shared<LinuxSmartSource>();
}

}  // namespace mm::platform
