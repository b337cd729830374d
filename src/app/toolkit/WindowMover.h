#pragma once
// Lets the user move a frameless window by dragging a widget of it (its title bar, or the window's
// own background: clicks that no child takes reach the window and move it).
//
//   new mm::app::WindowMover(titleBar);  // owned by the widget
#include <QObject>
#include <QPoint>

class QWidget;

namespace mm::app {

class WindowMover : public QObject {
    Q_OBJECT
  public:
    explicit WindowMover(QWidget* handle);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* handle_;
    QPoint grabOffset_;
    bool dragging_ = false;
};

}  // namespace mm::app
