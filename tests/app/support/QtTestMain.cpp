// GoogleTest entry for screen tests: one QApplication on the offscreen platform for the whole run. As
// the application does when it quits, every job still running (a process-wide sampler's, say) is
// stopped and joined before the program ends.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "core/common/Dispatch.h"
#include "core/common/Job.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    mm::dispatch::closeMainQueue();
    mm::stopAllJobs();
    return status;
}
