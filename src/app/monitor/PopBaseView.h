#pragma once
// The background of the popover's small slider pop-ups: a dark rounded panel that reports the pointer
// leaving it.
#include <QWidget>

namespace mm::app {

class PopBaseViewDelegate {
  public:
    virtual ~PopBaseViewDelegate() = default;
    virtual void mouseExitForPopView() = 0;
};

class PopBaseView : public QWidget {
    Q_OBJECT
  public:
    explicit PopBaseView(QWidget* parent = nullptr);
    void setDelegate(PopBaseViewDelegate* delegate) { delegate_ = delegate; }

  protected:
    void paintEvent(QPaintEvent*) override;
    void leaveEvent(QEvent*) override;

  private:
    PopBaseViewDelegate* delegate_ = nullptr;
};

}  // namespace mm::app
