#pragma once
// The application delegate: builds the main window (navigation column and the ten module views),
// dresses it at launch, handles the first launch, owns the status item and answers its requests,
// and carries out the menu actions.
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "app/shell/StatusBarView.h"
#include "app/toolkit/ViewDelegate.h"

class QLabel;
class QMenu;
class QSystemTrayIcon;

namespace mm::app {

class LeftViewCtl;
class MainWindow;
class UpdateWindowController;

using ModuleControllerFactory = std::function<std::unique_ptr<ViewDelegate>(int index)>;

class AppDelegate final : public QObject, public StatusBarViewDelegate {
    Q_OBJECT
  public:
    // `factory` makes the controller of one module index; the application's own by default.
    explicit AppDelegate(ModuleControllerFactory factory = {});
    // Stops and joins every running job if applicationWillTerminate did not.
    ~AppDelegate() override;

    // Builds the column and the module views and shows module 0.
    void awakeFromNib();
    // Dresses and shows the window, handles the first launch and creates the status item.
    void applicationDidFinishLaunching();

    // The controller of module `index`, kept for the application's life; nullptr outside 0 to 9.
    ViewDelegate* createViewWith(int index);
    void createLeftView();
    void creatrRightView();

    // Status view requests.
    void showMainWindow() override;
    void freeUpButtonAction() override;
    void speedUpButtonAction() override;
    void getSystemInfo() override;

    void closeWindow();
    bool applicationShouldTerminateAfterLastWindowClosed() const { return false; }
    // The desktop asks to reopen (on this host: a click on the status icon): toggles like showMainWindow.
    bool applicationShouldHandleReopen();
    void darkModeChanged();
    void setFontValue();

    // Menu actions.
    void checkUpdateAction();
    void aboutAction();
    void supportCenterAction();
    void onlineHelp();
    void NTFSMenuItmeAction();
    void recoveryMenuItmeAction();
    void eraserMenuItemAction();

    MainWindow* mainWindow() const;
    LeftViewCtl* leftViewCtl() const { return leftViewCtl_.get(); }
    StatusBarView* statusBarV() const { return statusBarV_; }
    QMenu* applicationMenu() const { return menu_; }
    bool isOpenMainWindow() const { return isOpenMainWindow_; }

    // The controllers the shell talks to beyond navigation: the first module's, the one with the disk
    // list and the one with the dark-mode switch (nullptr when no module offers it).
    ViewDelegate* fastCleanVC() const { return fastCleanVC_; }
    ViewDelegate* diskVC() const { return diskVC_; }
    ViewDelegate* hightAVC() const { return hightAVC_; }

    // The application is quitting: stops and joins every running job.
    void applicationWillTerminate();

  private:
    void openMainWindow();
    void openOnModule(int index);
    void handleFirstLaunch();
    void addMenuBar();
    void buildMenu();

    ModuleControllerFactory factory_;
    QPointer<MainWindow> window_;
    std::unique_ptr<LeftViewCtl> leftViewCtl_;
    std::vector<std::unique_ptr<ViewDelegate>> controllers_;
    QLabel* lightLabel_ = nullptr;
    QLabel* regLabe_ = nullptr;
    QLabel* boldLabel_ = nullptr;
    QMenu* menu_ = nullptr;
    QSystemTrayIcon* statusItem_ = nullptr;
    StatusBarView* statusBarV_ = nullptr;
    std::unique_ptr<UpdateWindowController> checkUpdateWindow_;
    bool isOpenMainWindow_ = false;
    ViewDelegate* fastCleanVC_ = nullptr;
    ViewDelegate* diskVC_ = nullptr;
    ViewDelegate* hightAVC_ = nullptr;
};

}  // namespace mm::app
