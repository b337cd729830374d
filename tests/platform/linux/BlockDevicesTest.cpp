#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/BlockDevices.h"
#include "platform/UniqueFd.h"
#include "platform/fake/FakeEnvironment.h"
#include "platform/linux/HostPlatform.h"
#include "support/TempFolder.h"

namespace mm::platform {
namespace {

// A fixture root stands in for /sys: a whole disk has its queue, a partition is a folder inside its disk.
struct BlockDevicesTest : ::testing::Test {
    BlockDevicesTest() {
        env->root = tmp.path();
        tmp.write("sys/devices/sda/queue/rotational", "1\n");
        tmp.write("sys/devices/sda/sda1/partition", "1\n");
        tmp.write("sys/devices/nvme0n1/queue/rotational", "0\n");
        tmp.write("sys/devices/odd/queue/rotational", "maybe\n");
        tmp.write("sys/devices/vda/queue/rotational", "1\n");
        tmp.write("sys/devices/vda/device/modalias", "virtio:d00000002v00001AF4\n");
        tmp.write("sys/devices/vda/vda1/partition", "1\n");
        tmp.write("sys/devices/sdb/queue/rotational", "1\n");
        tmp.write("sys/devices/sdb/device/modalias", "scsi:t-0x00\n");
        std::filesystem::create_directories(tmp / "sys/dev/block");
        link("8:0", "sda");
        link("8:1", "sda/sda1");
        link("259:0", "nvme0n1");
        link("9:0", "odd");
        link("254:0", "vda");
        link("254:1", "vda/vda1");
        link("8:16", "sdb");
    }
    void link(const std::string& number, const std::string& device) {
        std::filesystem::create_directory_symlink("../../devices/" + device, tmp / ("sys/dev/block/" + number));
    }
    testing::TempFolder tmp;
    ScopedFakeEnvironment env;
    std::shared_ptr<BlockDevices> devices = makeBlockDevices();
};

TEST_F(BlockDevicesTest, DisksAndTheirPartitionsTellWhetherTheyTurn) {
    const struct {
        unsigned major, minor;
        std::optional<bool> rotational;
    } cases[] = {
        {8, 0, true},              // a whole spinning disk
        {8, 1, true},              // its partition, through the disk's queue
        {259, 0, false},           // a solid-state disk
        {9, 0, std::nullopt},      // a queue that says nothing sensible
        {254, 0, std::nullopt},    // a paravirtual disk: its flag is not the storage's
        {254, 1, std::nullopt},    // a partition of it
        {8, 16, true},             // a disk on an ordinary bus keeps its flag
        {0, 42, std::nullopt},     // no block device at all (a memory or network file system)
    };
    for (const auto& c : cases) {
        EXPECT_EQ(devices->isRotational(uint64_t(c.major) << 32 | c.minor), c.rotational) << c.major << ":" << c.minor;
    }
}

TEST_F(BlockDevicesTest, AFileWithoutDataHasNoPlaceOnTheDevice) {
    const std::string path = tmp.write("empty", "");
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(fd);
    EXPECT_FALSE(devices->firstExtent(fd.get()));
    EXPECT_FALSE(devices->firstExtent(-1));
}

}  // namespace
}  // namespace mm::platform
