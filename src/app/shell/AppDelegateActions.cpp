// The application delegate's first-launch handling and its menu.
#include <QApplication>
#include <QMenu>

#include "app/about/TCPreferenceWindowController.h"
#include "app/about/UpdateWindowController.h"
#include "app/shell/AppDelegate.h"
#include "app/shell/MainWindow.h"
#include "app/shell/Texts.h"
#include "app/toolkit/ImageButton.h"
#include "core/common/EULinkUrl.h"
#include "core/common/Log.h"
#include "core/common/ProductInfo.h"
#include "platform/UserDefaults.h"
#include "platform/Workspace.h"

namespace mm::app {

namespace {

// Names the stored first-launch record. The spelling must stay as it is: a record saved under this
// key is not found under another one, and the page would open again.
constexpr const char* kFirstLoadKey = "FristLoad";

// Both link helpers end here. An address that is absent or empty is logged with `what`, so
// choosing a menu entry without one opens nothing and leaves only that log line.
void openAddress(const std::optional<std::string>& url, const char* what) {
    if (!url || url->empty()) {
        logLine(std::string("no web address for ") + what);
        return;
    }
    platform::workspace().openURL(*url);
}

void openLink(const char* linkKey) {
    openAddress(EULinkUrl::GetUrl(linkKey), linkKey);
}

void openVendorPage(const char* key) {
    openAddress(ProductInfo::stringValue(key), key);
}

}  // namespace

void AppDelegate::handleFirstLaunch() {
    auto& defaults = platform::userDefaults();
    // Only the exact text "YES" counts as launched before; an absent record or any other text
    // takes the first-launch path.
    if (defaults.stringForKey(kFirstLoadKey) == std::optional<std::string>("YES")) return;
    // Saved before the page opens, so a crash in between cannot open it on every start.
    defaults.setObject(kFirstLoadKey, plist::Value("YES"));
    defaults.synchronize();
    openLink(ProductInfo::kAboutURL);
}

void AppDelegate::buildMenu() {
    // Made without a parent, so the destructor deletes it. The same menu serves the status icon
    // and the title bar's button.
    menu_ = new QMenu;
    const auto add = [this](const char* title, void (AppDelegate::*action)()) {
        menu_->addAction(QString::fromUtf8(title), this, action);
    };
    // Bound to openMainWindow and not to showMainWindow, which toggles and would close a window
    // that is already open.
    add(texts::kMenuShowWindow, &AppDelegate::openMainWindow);
    menu_->addSeparator();
    add(texts::kMenuCheckUpdate, &AppDelegate::checkUpdateAction);
    add(texts::kMenuAbout, &AppDelegate::aboutAction);
    add(texts::kMenuSupportCenter, &AppDelegate::supportCenterAction);
    add(texts::kMenuOnlineHelp, &AppDelegate::onlineHelp);
    menu_->addSeparator();
    add(texts::kMenuNtfs, &AppDelegate::NTFSMenuItmeAction);
    add(texts::kMenuRecovery, &AppDelegate::recoveryMenuItmeAction);
    add(texts::kMenuEraser, &AppDelegate::eraserMenuItemAction);
    menu_->addSeparator();
    menu_->addAction(QString::fromUtf8(texts::kMenuQuit), qApp, &QCoreApplication::quit);
    ImageButton* button = window_->menuButton();
    // The menu's top left corner goes to the button's lower left one: for a button 14 high, the
    // point (0, 14) mapped to the screen.
    connect(button, &QAbstractButton::clicked, this,
            [this, button] { menu_->popup(button->mapToGlobal(QPoint(0, button->height()))); });
}

void AppDelegate::checkUpdateAction() {
    // Made once and kept: later openings show the result of the first check.
    if (!checkUpdateWindow_) checkUpdateWindow_ = std::make_unique<UpdateWindowController>();
    checkUpdateWindow_->runModal();
    window_->activateWindow();
}

void AppDelegate::aboutAction() {
    // Lives on the stack, so each opening builds a new window that is gone on return, unlike the
    // update window.
    TCPreferenceWindowController about;
    about.runModal();
    window_->activateWindow();
}

void AppDelegate::supportCenterAction() {
    openLink(ProductInfo::kSupportTeam);
}

void AppDelegate::onlineHelp() {
    openLink(ProductInfo::kOnlineHelp);
}

void AppDelegate::NTFSMenuItmeAction() {
    openVendorPage(ProductInfo::kNTFSURL);
}

void AppDelegate::recoveryMenuItmeAction() {
    openVendorPage(ProductInfo::kRecoveryURL);
}

void AppDelegate::eraserMenuItemAction() {
    openVendorPage(ProductInfo::kEraserURL);
}

}  // namespace mm::app
