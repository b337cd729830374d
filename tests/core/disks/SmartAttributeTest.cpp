/*
 * Checks how raw SMART data becomes a temperature, power-on hours and a power cycle count, and how
 * those values are kept up to date. The decoding tests hand a built data block straight to
 * PrintSMART. The refresh tests go through GetSmartAttribute, which reads from an installed fake
 * source and repeats on a timer of the main queue. That queue is a manual one, so a test moves
 * time forward itself and then drains the queue until the expected number of readings has arrived.
 */
#include "core/disks/SmartAttribute.h"

#include <gtest/gtest.h>

#include <chrono>

namespace mm {
namespace {

using platform::SmartDataBlock;

// A data block with the given entries (number, raw bytes least significant first).
SmartDataBlock block(std::initializer_list<std::pair<uint8_t, std::array<uint8_t, 6>>> entries) {
    // The block starts zeroed, so slots that are not filled carry the number 0.
    SmartDataBlock data{};
    int i = 0;
    for (const auto& [number, raw] : entries) {
        // Entries are 12 bytes long and begin after a 2-byte header, so the first three start at
        // bytes 2, 14 and 26. The list must be short enough for the block.
        uint8_t* entry = data.data() + 2 + 12 * i++;
        entry[0] = number;
        entry[3] = 100;
        // The six raw bytes take offsets 5 to 10 of the entry; byte 11 stays 0.
        std::copy(raw.begin(), raw.end(), entry + 5);
    }
    return data;
}

TEST(SmartDecoding, RawValuesByTheirDefaultFormats) {
    CSMARTAttribute smart;
    // Each entry has extra bytes that must be ignored. Temperature uses the low byte, 0x2A = 42.
    // Hours use three bytes, 0x002710 = 10000, without the 0x05 above them. The cycle count is 2 *
    // 2^32 + 5 in full and is reduced to 5.
    smart.PrintSMART(block({{194, {0x2A, 0x14, 0x00, 0x37, 0, 0}},
                            {9, {0x10, 0x27, 0x00, 0x05, 0x00, 0x00}},
                            {12, {0x05, 0x00, 0x00, 0x00, 0x02, 0x00}}}));
    EXPECT_EQ(smart.GetTemperature(), 42);
    EXPECT_EQ(smart.GetPowerOnHour(), 10000u);   // only the low 24 bits
    EXPECT_EQ(smart.GetPowerCycleCount(), 5u);   // above 2^32: the low 32 bits

    // The temperature byte is signed: 0xF6 is 246, and 246 - 256 = -10.
    smart.PrintSMART(block({{194, {0xF6, 0, 0, 0, 0, 0}}}));
    EXPECT_EQ(smart.GetTemperature(), -10);
    smart.PrintSMART(block({{5, {1, 0, 0, 0, 0, 0}}}));
    EXPECT_EQ(smart.GetTemperature(), -10);  // no entry 194: the previous value stays
    EXPECT_EQ(smart.GetPowerOnHour(), 10000u);
    // A later entry with the same number wins.
    smart.PrintSMART(block({{194, {30, 0, 0, 0, 0, 0}}, {194, {31, 0, 0, 0, 0, 0}}}));
    EXPECT_EQ(smart.GetTemperature(), 31);
}

TEST(SmartDecoding, FormatsAndNames) {
    EXPECT_EQ(get_default_raw_format(3), 10);
    EXPECT_EQ(get_default_raw_format(196), 9);
    EXPECT_EQ(get_default_raw_format(240), 11);
    EXPECT_EQ(get_default_raw_format(190), 18);
    EXPECT_EQ(get_default_raw_format(1), 3);
    // The raw bytes start at index 5, least significant first. All six form the full value,
    // whereas the default format for attribute 5 keeps the low 16 bits, 0x0201.
    const uint8_t entry[12] = {5, 0, 0, 100, 100, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0};
    EXPECT_EQ(ata_get_attr_raw_value(entry), 0x060504030201u);
    EXPECT_EQ(ata_format_attr_raw_value(entry), 0x0201);
    // A leading "/dev/" and the "r" of a raw device are both dropped, and a null name falls back
    // to disk0.
    EXPECT_EQ(smartDiskName("rdisk1"), "disk1");
    EXPECT_EQ(smartDiskName("/dev/rdisk1"), "disk1");
    EXPECT_EQ(smartDiskName("disk1"), "disk1");
    EXPECT_EQ(smartDiskName(nullptr), "disk0");
}

// Gives the same reading until a test replaces `next`, and records the requested names so that
// tests can check both the name and the number of reads.
class FixedSmartSource : public platform::SmartSource {
  public:
    platform::SmartReading read(const std::string& name) override {
        asked.push_back(name);
        return next;
    }
    platform::SmartReading next;
    std::vector<std::string> asked;
};

struct SmartRefreshTest : ::testing::Test {
    // The queue and source are created by their member initialisers before this body runs, so both
    // can be installed here. They must be in place before a test calls GetSmartAttribute.
    SmartRefreshTest() {
        dispatch::installMainQueue(queue);
        platform::setSmartSource(source);
    }
    ~SmartRefreshTest() override {
        platform::setSmartSource(nullptr);
        dispatch::installMainQueue(nullptr);
    }
    // `readings` is a running total for the whole test, not a number of new readings. A wait that
    // times out ends the loop, so a reading that never comes shows up as a failed expectation and
    // not as a hang.
    void settle(CSMARTAttribute& smart, int readings) {
        while (taken < readings && queue->waitForTask(std::chrono::seconds(5))) queue->drain();
        (void)smart;
    }
    std::shared_ptr<dispatch::ManualQueue> queue = std::make_shared<dispatch::ManualQueue>();
    std::shared_ptr<FixedSmartSource> source = std::make_shared<FixedSmartSource>();
    int taken = 0;
};

TEST_F(SmartRefreshTest, ReadsOnceThenEverySixtySecondsAndAnnouncesTheTemperature) {
    source->next.found = true;
    source->next.data = block({{194, {40, 0, 0, 0, 0, 0}}});
    source->next.thresholdsRead = true;
    CSMARTAttribute smart;
    std::vector<std::string> announced;
    smart.updateTemperature = [&](const std::string& t) { announced.push_back(t); };
    smart.readingTaken = [&] { ++taken; };
    smart.GetSmartAttribute("rdisk3");
    settle(smart, 1);
    EXPECT_EQ(smart.GetTemperature(), 40);
    // The raw device name has been normalised before it reaches the source.
    EXPECT_EQ(source->asked, std::vector<std::string>{"disk3"});

    source->next.data = block({{194, {41, 0, 0, 0, 0, 0}}});
    queue->advance(std::chrono::seconds(60));
    settle(smart, 2);
    EXPECT_EQ(smart.GetTemperature(), 41);
    // The first reading, 40, set the value without being announced; just the timed one was.
    EXPECT_EQ(announced, std::vector<std::string>{"41"});

    source->next.thresholdsRead = false;  // a failed threshold read zeroes the temperature
    queue->advance(std::chrono::seconds(60));
    settle(smart, 3);
    EXPECT_EQ(smart.GetTemperature(), 0);
    // The zero after the failed threshold read is not announced either, so the list still has one
    // item.
    EXPECT_EQ(announced.size(), 1u);
}

TEST_F(SmartRefreshTest, WithoutAtaSmartTheKernelsTemperatureOrZero) {
    source->next.found = true;
    // The disk is found but its SMART data can't be read, so the temperature comes from
    // driveTemperature and the hours stay 0.
    source->next.failed = platform::SmartStep::ReadData;
    source->next.driveTemperature = 37;
    CSMARTAttribute smart;
    smart.readingTaken = [&] { ++taken; };
    smart.GetSmartAttribute(nullptr);
    settle(smart, 1);
    EXPECT_EQ(smart.GetTemperature(), 37);
    EXPECT_EQ(smart.GetPowerOnHour(), 0u);

    source->next = {};  // no such disk: nothing, and no timer
    CSMARTAttribute missing;
    missing.readingTaken = [&] { ++taken; };
    missing.GetSmartAttribute("disk9");
    // The count continues from the first object's reading, hence 2 here and 3 below.
    settle(missing, 2);
    EXPECT_EQ(missing.GetTemperature(), 0);
    queue->advance(std::chrono::seconds(60));
    settle(smart, 3);
    // Runs whatever is still queued, so that a repeated read for disk9 would appear in the list
    // compared next.
    queue->drain();
    // Only the first object's timer read again.
    EXPECT_EQ(source->asked, (std::vector<std::string>{"disk0", "disk9", "disk0"}));
}

}  // namespace
}  // namespace mm
