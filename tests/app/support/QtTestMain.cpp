// GoogleTest entry for screen tests: one QApplication on the offscreen platform for the whole run. As
// the application does when it quits, every job still running (a process-wide sampler's, say) is
// stopped and joined before the program ends. Built with MM_TEST_INSTALLS_HOST it installs this host's
// platform implementations first, as the application does.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "core/common/Dispatch.h"
#include "core/common/Job.h"
#ifdef MM_TEST_INSTALLS_HOST
#include "platform/linux/HostPlatform.h"
#endif

int main(int argc, char** argv) {
#ifdef MM_TEST_INSTALLS_HOST
    mm::platform::installHostPlatform();
#endif
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    mm::dispatch::closeMainQueue();
    mm::stopAllJobs();
    return status;
}
