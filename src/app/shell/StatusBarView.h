#pragma once
// The status item's view: draws the item's picture and relays the status area's requests (open the
// window, jump to a module, fetch the start-up volume's figures) to its delegate.
#include <QObject>
#include <QString>

class QSystemTrayIcon;

namespace mm::app {

class StatusBarViewDelegate {
  public:
    virtual ~StatusBarViewDelegate() = default;
    virtual void getSystemInfo() {}
    virtual void showMainWindow() {}
    virtual void freeUpButtonAction() {}
    virtual void speedUpButtonAction() {}
};

class StatusBarView : public QObject {
    Q_OBJECT
  public:
    explicit StatusBarView(QSystemTrayIcon* statusItem, QObject* parent = nullptr);

    void setTabBarIconImage(const QString& imageName) { tabBarIconImage_ = imageName; }
    QString tabBarIconImage() const { return tabBarIconImage_; }
    // Redraws the item with the current picture.
    void changeTabarIconImage();

    void showMainWindow();
    void getSystemInfo();
    void freeUpButtonAction();
    void speedUpButtonAction();

    StatusBarViewDelegate* delegate = nullptr;
    // The start-up volume's name and free-space text, filled by the delegate from getSystemInfo().
    QString systemName;
    QString systemFreeSize;

  private:
    QSystemTrayIcon* statusItem_;
    QString tabBarIconImage_;
};

}  // namespace mm::app
