/*
 * Walks through the modules on single-shot timers: each step saves the module opened by the step
 * before, clicks the next row and schedules itself again, which gives every screen kSettleMs to
 * paint.
 */
#include "app/shell/ScreenshotTour.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

#include "app/shell/AppDelegate.h"
#include "app/shell/LeftViewCtl.h"
#include "app/shell/MainWindow.h"
#include "app/shell/ModuleRegistry.h"
#include "core/common/Log.h"

namespace mm::app {

namespace {
// Long enough for a module to lay out and paint what it shows first.
constexpr int kSettleMs = 600;
}  // namespace

ScreenshotTour::ScreenshotTour(AppDelegate& app, QString folder, QObject* parent)
    : QObject(parent), app_(app), folder_(std::move(folder)) {}

void ScreenshotTour::start() {
    QDir().mkpath(folder_);
    QTimer::singleShot(kSettleMs, this, &ScreenshotTour::showNext);
}

void ScreenshotTour::showNext() {
    if (next_ > 0) {
        const QString file = QDir(folder_).filePath(QStringLiteral("module-%1.png").arg(next_ - 1));
        if (!app_.mainWindow()->grab().save(file)) logLine("cannot save " + file.toStdString());
    }
    if (next_ == kModuleCount) {
        QCoreApplication::quit();
        return;
    }
    LeftCellItem& item = *app_.leftViewCtl()->cellObjs()[next_];
    item.cellCtl->mouseDown(item);
    ++next_;
    QTimer::singleShot(kSettleMs, this, &ScreenshotTour::showNext);
}

}  // namespace mm::app
