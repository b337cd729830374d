/*
 * Sets up the platform, the application object, the main queue and the network, then launches the
 * delegate and runs the event loop until the application quits. The order matters: the queue posts
 * through the application object, so that must exist first.
 */
#include <memory>

#include "app/shell/AppDelegate.h"
#include "app/shell/MyNSApplication.h"
#include "app/shell/QtMainQueue.h"
#include "app/shell/ScreenshotTour.h"
#include "app/shell/Texts.h"
#include "app/toolkit/Translations.h"
#include "platform/Environment.h"
#include "platform/Network.h"
#include "platform/linux/HostPlatform.h"

int main(int argc, char** argv) {
    mm::platform::installHostPlatform();
    mm::app::MyNSApplication app(argc, argv);
    mm::app::installChineseTranslations(app);
    QApplication::setApplicationName("mac-manager");
    QApplication::setApplicationDisplayName(QString::fromUtf8(mm::app::texts::kProductTitle));
    mm::dispatch::installMainQueue(std::make_shared<mm::app::QtMainQueue>(&app));
    mm::platform::installHostNetwork();

    mm::app::AppDelegate delegate;
    delegate.awakeFromNib();
    delegate.applicationDidFinishLaunching();

    // Without a command line of its own, the app is told by the run script to tour its screens.
    std::unique_ptr<mm::app::ScreenshotTour> tour;
    // An unset or empty variable means a normal start. The tour is declared after the delegate it
    // refers to, so it is destroyed first.
    if (auto folder = mm::platform::environment().variable("MM_SCREENSHOT_DIR"); folder && !folder->empty()) {
        tour = std::make_unique<mm::app::ScreenshotTour>(delegate, QString::fromStdString(*folder));
        tour->start();
    }
    const int status = QApplication::exec();
    // Runs after the event loop has ended but while the application object and the main queue are
    // still in place.
    delegate.applicationWillTerminate();
    mm::dispatch::installMainQueue(nullptr);
    return status;
}
