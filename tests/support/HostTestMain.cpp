// GoogleTest entry for the test programs that use this host's implementations (real temporary trees,
// the host's own services): they are installed first, as every program of ours does.
#include <gtest/gtest.h>

#include "platform/linux/HostPlatform.h"

int main(int argc, char** argv) {
    mm::platform::installHostPlatform();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
