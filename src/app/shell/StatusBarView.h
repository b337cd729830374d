#pragma once
// The status item's view: draws the item's picture, opens and closes the popover with the machine's
// figures below the item, and relays the popover's requests (open the window, jump to a module, fetch
// the start-up volume's figures) to its delegate.
//
// The popover closes on a second click, when the pointer has been over neither the item nor the
// popover for a second, when it stops being the active window while the pointer is elsewhere, and
// from its buttons. Its refresh timer runs only while it is open.
#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>
#include <memory>

#include "app/monitor/StatusAttachedWindow.h"
#include "app/monitor/StatusView.h"
#include "core/common/Dispatch.h"

class QSystemTrayIcon;

namespace mm {
class GetSystemInfo;
}

namespace mm::app {

class StatusBarViewDelegate {
  public:
    virtual ~StatusBarViewDelegate() = default;
    virtual void getSystemInfo() {}
    virtual void showMainWindow() {}
    virtual void freeUpButtonAction() {}
    virtual void speedUpButtonAction() {}
};

class StatusBarView : public QObject, public StatusViewDelegate, public StatusAttachedWindowDelegate {
    Q_OBJECT
  public:
    // `sampler` is the shared one unless given (tests start from a sampler of their own).
    explicit StatusBarView(QSystemTrayIcon* statusItem, QObject* parent = nullptr, GetSystemInfo* sampler = nullptr);
    ~StatusBarView() override;

    void setTabBarIconImage(const QString& imageName) { tabBarIconImage_ = imageName; }
    QString tabBarIconImage() const { return tabBarIconImage_; }
    // Redraws the item with the current picture.
    void changeTabarIconImage();

    // A click on the item: opens the popover, or closes it when open.
    void mouseDown();
    // The pointer entered or left the item (where the desktop tells).
    void mouseEntered();
    void mouseExited();

    // StatusViewDelegate
    void showMainWindow() override;
    void cleanWindow() override;
    void freeUpButtonAction() override;
    void speedUpButtonAction() override;
    void getSystemInfo();

    // StatusAttachedWindowDelegate: the auto-hide check, and the pointer over the popover or not.
    void isHiddenWindow() override;
    void mouseInWindow(bool inside) override;
    void windowResignedActive() override;

    bool popoverClosed() const { return isHiddenWindow_; }
    StatusView* statusView() const { return statusView_; }
    StatusAttachedWindow* attachedWindow() const { return attachedWindow_.get(); }

    StatusBarViewDelegate* delegate = nullptr;
    // The start-up volume's name and free-space text, filled by the delegate from getSystemInfo().
    QString systemName;
    QString systemFreeSize;

  private:
    void closePopover();
    QPoint anchorPoint() const;
    bool pointerOverItem() const;

    QSystemTrayIcon* statusItem_;
    GetSystemInfo* sampler_;
    QString tabBarIconImage_;
    StatusView* statusView_ = nullptr;
    std::unique_ptr<StatusAttachedWindow> attachedWindow_;
    bool isInSelf_ = false;
    bool isInWindow_ = false;
    bool isHiddenWindow_ = true;
    // A click on the item takes the activation from the popover first: the click that follows at once
    // is the one that closed it, not a new opening.
    bool closedByFocusLoss_ = false;
    dispatch::Receiver receiver_;
};

}  // namespace mm::app
