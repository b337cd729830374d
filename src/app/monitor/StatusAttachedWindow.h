#pragma once
// The popover window: frameless, above other windows, anchored below a point of the status area, with
// a white rounded background. It reports the pointer entering and leaving its content and the loss of
// its active state to its delegate.
#include <QWidget>

namespace mm::app {

class StatusAttachedWindowDelegate {
  public:
    virtual ~StatusAttachedWindowDelegate() = default;
    virtual void isHiddenWindow() {}
    virtual void mouseInWindow(bool inside) { (void)inside; }
    // The window stopped being the active one (a click elsewhere).
    virtual void windowResignedActive() { isHiddenWindow(); }
};

class StatusAttachedWindow : public QWidget {
    Q_OBJECT
  public:
    // Takes `content` into the window (2 points inside its edge).
    explicit StatusAttachedWindow(QWidget* content);

    void setDelegate(StatusAttachedWindowDelegate* delegate);
    // Places the window below `point`, centred on it, 5 points away, kept on the screen that holds it.
    void anchorAt(const QPoint& point);
    QWidget* content() const { return content_; }

  protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void changeEvent(QEvent* event) override;

  private:
    QWidget* content_;
    StatusAttachedWindowDelegate* delegate_ = nullptr;
};

}  // namespace mm::app
