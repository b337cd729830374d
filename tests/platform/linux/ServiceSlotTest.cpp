/*
 * Checks which service a ServiceSlot hands out: none installed ends the process, an installed
 * maker is called on first use, and a service given to set() goes before it.
 */
#include "platform/ServiceSlot.h"

#include <gtest/gtest.h>

namespace mm::platform {
namespace {

struct Greeter {
    virtual ~Greeter() = default;
    virtual const char* name() const { return "installed"; }
};
struct FakeGreeter final : Greeter {
    const char* name() const override { return "fake"; }
};

// Counts the maker's calls across tests, so a test resets it before use.
int gMade = 0;
std::shared_ptr<Greeter> makeInstalled() {
    ++gMade;
    return std::make_shared<Greeter>();
}

TEST(ServiceSlotTest, AServiceUsedBeforeOneWasInstalledStopsTheProgramWithItsName) {
    // Runs the death test in a freshly started process, not just a fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ServiceSlot<Greeter> slot("greeter");
    EXPECT_DEATH(slot.get(), "platform service \"greeter\" was used before one was installed");
}

TEST(ServiceSlotTest, TheInstalledServiceIsMadeOnFirstUseAndAFakeWinsUntilWithdrawn) {
    ServiceSlot<Greeter> slot("greeter");
    gMade = 0;
    slot.installHost(makeInstalled);
    EXPECT_EQ(gMade, 0);
    EXPECT_STREQ(slot.get().name(), "installed");
    EXPECT_STREQ(slot.get().name(), "installed");
    EXPECT_EQ(gMade, 1);
    slot.set(std::make_shared<FakeGreeter>());
    EXPECT_STREQ(slot.get().name(), "fake");
    // Null withdraws the fake and uncovers the installed service again.
    slot.set(nullptr);
    EXPECT_STREQ(slot.get().name(), "installed");
}

}  // namespace
}  // namespace mm::platform
