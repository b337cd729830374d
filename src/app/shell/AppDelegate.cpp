#include "app/shell/AppDelegate.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QMenu>
#include <QProxyStyle>
#include <QSystemTrayIcon>

#include "app/about/UpdateWindowController.h"
#include "app/shell/LeftViewCtl.h"
#include "app/shell/MainWindow.h"
#include "app/shell/ModuleRegistry.h"
#include "app/shell/Texts.h"
#include "app/shell/ViewMan.h"
#include "app/toolkit/ImageButton.h"
#include "app/toolkit/ModuleHooks.h"
#include "app/toolkit/TitleBar.h"
#include "core/common/CommUti.h"
#include "core/common/Dispatch.h"
#include "core/common/Job.h"

namespace mm::app {

namespace {

constexpr const char* kStatusImage = "menuBar";
constexpr const char* kCjkFamily = "WenQuanYi Zen Hei";

// Tool tips show at once rather than after the usual pause.
class ToolTipStyle final : public QProxyStyle {
  public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        if (hint == SH_ToolTip_WakeUpDelay) return 0;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

QLabel* hiddenFontLabel(QWidget* parent, QFont::Weight weight) {
    auto* label = new QLabel(parent);
    QFont font = QApplication::font();
    // The Chinese titles need a face that has their glyphs; prefer the CJK font where it is installed.
    if (QFontDatabase::families().contains(kCjkFamily)) font.setFamily(kCjkFamily);
    font.setWeight(weight);
    label->setFont(font);
    label->hide();
    return label;
}

}  // namespace

AppDelegate::AppDelegate(ModuleControllerFactory factory)
    : factory_(factory ? std::move(factory) : ModuleControllerFactory(createModuleController)) {}

void AppDelegate::applicationWillTerminate() {
    // Nothing may wait for the GUI thread any more, then every job still running is stopped and
    // joined while the screens and process-wide objects it uses are still there.
    dispatch::closeMainQueue();
    stopAllJobs();
}

AppDelegate::~AppDelegate() {
    for (const auto& controller : controllers_) ViewMan::returnViewMan().removeView(controller.get());
    // The window owns the module views; the controllers go first so none outlives its view's owner.
    controllers_.clear();
    leftViewCtl_.reset();
    delete window_.data();
    delete statusItem_;
    delete menu_;
}

MainWindow* AppDelegate::mainWindow() const {
    return window_;
}

void AppDelegate::awakeFromNib() {
    window_ = new MainWindow;
    window_->titleBar()->setTitle(QString::fromUtf8(texts::kProductTitle));
    lightLabel_ = hiddenFontLabel(window_, QFont::Light);
    regLabe_ = hiddenFontLabel(window_, QFont::Normal);
    boldLabel_ = hiddenFontLabel(window_, QFont::Bold);
    connect(window_, &MainWindow::closed, this, [this] {
        isOpenMainWindow_ = false;
        // Closing leaves the application in the status area; on a desktop without one it would run
        // on with no way back to it, so there closing the window quits.
        if (!QSystemTrayIcon::isSystemTrayAvailable()) QCoreApplication::quit();
    });
    connect(window_, &MainWindow::appearanceChanged, this, &AppDelegate::darkModeChanged);
    connect(window_->titleBar(), &TitleBar::closeClicked, this, &AppDelegate::closeWindow);
    createLeftView();
    creatrRightView();
    ViewMan::returnViewMan().showView(0);
}

void AppDelegate::createLeftView() {
    leftViewCtl_ = std::make_unique<LeftViewCtl>();
    QWidget* column = leftViewCtl_->view();
    column->setParent(window_->contentView());
    column->setGeometry(0, 0, LeftViewCtl::kWidth, window_->contentView()->height());
}

void AppDelegate::creatrRightView() {
    QRect area = window_->contentView()->rect();
    area.setLeft(area.left() + LeftViewCtl::kWidth);
    for (int index = 0; index < kModuleCount; ++index) {
        ViewDelegate* controller = createViewWith(index);
        if (!controller) continue;
        if (QWidget* view = controller->getView()) {
            view->setParent(window_->contentView());
            view->setGeometry(area);
        }
        ViewMan::returnViewMan().addView(controller);
    }
}

ViewDelegate* AppDelegate::createViewWith(int index) {
    if (index < 0 || index >= kModuleCount) return nullptr;
    std::unique_ptr<ViewDelegate> made = factory_(index);
    ViewDelegate* controller = made.get();
    if (!controller) return nullptr;
    controllers_.push_back(std::move(made));
    if (index == 0) fastCleanVC_ = controller;  // the module shown first
    if (controller->darkModeSwitchOwner()) hightAVC_ = controller;
    if (DiskVolumeSource* disk = controller->diskVolumeSource()) {
        diskVC_ = controller;
        // The volume list takes a while (it asks the disk tool); the module loads it in a job of its own,
        // so the window does not wait for it.
        disk->getallVolumes();
    }
    return controller;
}

void AppDelegate::applicationDidFinishLaunching() {
    QApplication::setQuitOnLastWindowClosed(applicationShouldTerminateAfterLastWindowClosed());
    if (!dynamic_cast<ToolTipStyle*>(QApplication::style())) QApplication::setStyle(new ToolTipStyle);
    isOpenMainWindow_ = true;
    window_->show();
    window_->centerOnScreen();
    setFontValue();
    handleFirstLaunch();
    window_->titleBar()->setTitle(QString::fromUtf8(texts::kProductTitle));
    addMenuBar();
}

void AppDelegate::setFontValue() {
    CommUti::writLightFont(lightLabel_->font().family().toStdString());
    CommUti::writRegularFont(regLabe_->font().family().toStdString());
    CommUti::writBoldFont(boldLabel_->font().family().toStdString());
}

void AppDelegate::addMenuBar() {
    buildMenu();
    statusItem_ = new QSystemTrayIcon;
    statusItem_->setToolTip(QString::fromUtf8(texts::kProductTitle));
    statusItem_->setContextMenu(menu_);
    statusBarV_ = new StatusBarView(statusItem_, this);
    statusBarV_->setTabBarIconImage(kStatusImage);
    statusBarV_->delegate = this;
    statusBarV_->changeTabarIconImage();
    connect(statusItem_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger) statusBarV_->mouseDown();
    });
    if (QSystemTrayIcon::isSystemTrayAvailable()) statusItem_->show();
}

void AppDelegate::showMainWindow() {
    if (isOpenMainWindow_) {
        closeWindow();
        return;
    }
    openMainWindow();
}

bool AppDelegate::applicationShouldHandleReopen() {
    showMainWindow();
    return true;
}

void AppDelegate::openMainWindow() {
    window_->show();
    window_->raise();
    window_->activateWindow();
    isOpenMainWindow_ = true;
}

void AppDelegate::closeWindow() {
    window_->close();
    isOpenMainWindow_ = false;
}

void AppDelegate::openOnModule(int index) {
    // Opens a closed window but never closes an open one.
    if (!isOpenMainWindow_) openMainWindow();
    leftViewCtl_->setSelectCellWithID(index);
    ViewMan::returnViewMan().showView(index);
}

void AppDelegate::freeUpButtonAction() {
    openOnModule(1);
}

void AppDelegate::speedUpButtonAction() {
    openOnModule(0);
}

void AppDelegate::getSystemInfo() {
    DiskVolumeSource* disk = diskVC_ ? diskVC_->diskVolumeSource() : nullptr;
    if (!disk || !statusBarV_) return;
    for (const VolumeSummary& volume : disk->allVolumeArr()) {
        if (volume.mountPoint != "/") continue;
        statusBarV_->systemName = QString::fromStdString(volume.volumeName);
        statusBarV_->systemFreeSize = QString::fromStdString(volume.volumeFreeSize);
    }
}

void AppDelegate::darkModeChanged() {
    // One picture serves both appearances; it is set again so the desktop redraws it.
    if (statusBarV_) {
        statusBarV_->setTabBarIconImage(kStatusImage);
        statusBarV_->changeTabarIconImage();
    }
    if (DarkModeSwitchOwner* quickActions = hightAVC_ ? hightAVC_->darkModeSwitchOwner() : nullptr) {
        quickActions->changeDarkModeBut();
    }
}

}  // namespace mm::app
