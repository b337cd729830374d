#include "app/shell/StatusBarView.h"

#include <QCursor>
#include <QSystemTrayIcon>
#include <chrono>

#include "app/toolkit/NamedImage.h"
#include "core/monitor/GetSystemInfo.h"

namespace mm::app {

namespace {
constexpr auto kHideCheckDelay = std::chrono::seconds(1);
constexpr auto kClickAfterFocusLoss = std::chrono::milliseconds(500);
}  // namespace

StatusBarView::StatusBarView(QSystemTrayIcon* statusItem, QObject* parent, GetSystemInfo* sampler)
    : QObject(parent), statusItem_(statusItem), sampler_(sampler) {}

StatusBarView::~StatusBarView() {
    closePopover();
}

void StatusBarView::changeTabarIconImage() {
    if (statusItem_) statusItem_->setIcon(namedIcon(tabBarIconImage_));
}

void StatusBarView::mouseDown() {
    if (closedByFocusLoss_) {
        closedByFocusLoss_ = false;
        return;
    }
    if (!isHiddenWindow_) {
        closePopover();
        return;
    }
    getSystemInfo();
    isHiddenWindow_ = false;
    // The click happened on the item, so the pointer is over it.
    isInSelf_ = true;
    // The previous opening's view and window go only now, never from inside their own calls.
    attachedWindow_.reset();
    statusView_ = new StatusView(sampler_ ? *sampler_ : GetSystemInfo::shareInstall());
    statusView_->setDelegate(this);
    statusView_->awakeFromNib();
    attachedWindow_ = std::make_unique<StatusAttachedWindow>(statusView_);
    attachedWindow_->setDelegate(this);
    statusView_->setSystemTexts(systemName, systemFreeSize);
    attachedWindow_->anchorAt(anchorPoint());
    attachedWindow_->show();
    attachedWindow_->raise();
    attachedWindow_->activateWindow();
}

void StatusBarView::mouseEntered() {
    isInSelf_ = true;
}

void StatusBarView::mouseExited() {
    isInSelf_ = false;
    dispatch::mainAfter(receiver_, kHideCheckDelay, [this] { isHiddenWindow(); });
}

void StatusBarView::mouseInWindow(bool inside) {
    isInWindow_ = inside;
    // The desktop does not report the pointer leaving the item; reaching the popover means it has.
    if (inside) isInSelf_ = false;
    dispatch::mainAfter(receiver_, kHideCheckDelay, [this] { isHiddenWindow(); });
}

void StatusBarView::isHiddenWindow() {
    if (!isHiddenWindow_ && !isInSelf_ && !isInWindow_) closePopover();
}

void StatusBarView::windowResignedActive() {
    if (isHiddenWindow_) return;
    isInSelf_ = pointerOverItem();
    isHiddenWindow();
    if (!isHiddenWindow_) return;
    closedByFocusLoss_ = true;
    dispatch::mainAfter(receiver_, kClickAfterFocusLoss, [this] { closedByFocusLoss_ = false; });
}

bool StatusBarView::pointerOverItem() const {
    // Where the desktop tells where the item is, the pointer is asked; elsewhere the item counts as left
    // once the popover is no longer the active window.
    const QRect item = statusItem_ ? statusItem_->geometry() : QRect();
    return item.isValid() && item.contains(QCursor::pos());
}

void StatusBarView::cleanWindow() {
    closePopover();
}

void StatusBarView::closePopover() {
    if (statusView_) statusView_->EndTimer();
    if (attachedWindow_) attachedWindow_->hide();
    isHiddenWindow_ = true;
    isInWindow_ = false;
}

QPoint StatusBarView::anchorPoint() const {
    const QRect item = statusItem_ ? statusItem_->geometry() : QRect();
    if (item.isValid()) return QPoint(item.center().x(), item.bottom());
    return QCursor::pos();
}

void StatusBarView::showMainWindow() {
    cleanWindow();
    if (delegate) delegate->showMainWindow();
}

void StatusBarView::getSystemInfo() {
    if (delegate) delegate->getSystemInfo();
}

void StatusBarView::freeUpButtonAction() {
    if (delegate) delegate->freeUpButtonAction();
}

void StatusBarView::speedUpButtonAction() {
    if (delegate) delegate->speedUpButtonAction();
}

}  // namespace mm::app
