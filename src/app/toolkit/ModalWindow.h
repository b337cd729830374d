#pragma once
// A light, frameless dialog with our title bar (background picture, title, close button) on top,
// centred on the screen and run modally. Subclasses fill body().
//
//   class MyWindow : public mm::app::ModalWindow {
//   public:
//       MyWindow() : ModalWindow("bg_title_bar", 24, {480, 320}) {
//           titleBar()->setTitle("检查更新");
//           auto* layout = new QVBoxLayout(body());
//           ...
//       }
//   };
//   MyWindow w;
//   w.runModal();  // returns once closeWindow() ran (the title bar's close button calls it)
#include <QDialog>

namespace mm::app {

class TitleBar;

class ModalWindow : public QDialog {
    Q_OBJECT
  public:
    ModalWindow(const QString& titleImage, int titleBarHeight, QSize size, QWidget* parent = nullptr);

    TitleBar* titleBar() const { return titleBar_; }
    // Everything below the title bar.
    QWidget* body() const { return body_; }

    void runModal();
    // Ends the modal run and closes the window.
    void closeWindow();

  private:
    TitleBar* titleBar_;
    QWidget* body_;
};

}  // namespace mm::app
