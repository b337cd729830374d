// The open popover with this machine's own figures, written as a picture where MM_SCREENSHOT_DIR asks.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPixmap>

#include "app/monitor/StatusAttachedWindow.h"
#include "app/monitor/StatusView.h"
#include "core/common/Dispatch.h"
#include "core/monitor/GetSystemInfo.h"
#include "platform/Environment.h"

namespace mm::app {
namespace {

TEST(PopoverScreenshotTest, TheOpenPopoverShowsLiveFigures) {
    auto queue = std::make_shared<dispatch::ManualQueue>();
    dispatch::installMainQueue(queue);
    {
        // The inner block destroys the window and the sampler while the queue is still installed.
        GetSystemInfo info;
        info.getInfoNow();
        info.getInfoNow();  // the load needs a second sample
        auto* view = new StatusView(info);
        // Reports success without starting a program, so loading the view launches nothing.
        view->setToolStarter([](const std::string&, const std::vector<std::string>&) { return true; });
        StatusAttachedWindow window(view);
        view->awakeFromNib();
        view->setSystemTexts("Macintosh HD", "120.35 GB");
        window.show();
        // Live figures differ from run to run, so only the fixed prefix can be compared.
        EXPECT_TRUE(view->CPUVLabel()->text().startsWith(QString::fromUtf8("负载: ")));
        EXPECT_TRUE(view->memoryVLabel()->text().startsWith(QString::fromUtf8("压力: ")));
        EXPECT_FALSE(view->batttyVLabel()->text().isEmpty());
        // An unset and an empty variable both mean no picture.
        if (const auto folder = platform::environment().variable("MM_SCREENSHOT_DIR"); folder && !folder->empty()) {
            EXPECT_TRUE(window.grab().save(QString::fromStdString(*folder + "/monitor-popover.png")));
        }
        // Order matters: stopping the timer prevents further passes, the loop waits for the
        // running one, and the drain delivers its result while the view and sampler still exist.
        view->EndTimer();
        while (info.passRunning()) queue->waitForTask(std::chrono::milliseconds(20));
        queue->drain();
    }
    dispatch::installMainQueue(nullptr);
}

}  // namespace
}  // namespace mm::app
