#pragma once
// The main window: light, frameless, with our own title bar on top and the content view below it
// (navigation column on the left, module views on the right).
#include <QWidget>

namespace mm::app {

class ImageButton;
class TitleBar;

class MainWindow : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kWidth = 940;
    static constexpr int kHeight = 620;
    static constexpr int kTitleBarHeight = 20;

    MainWindow();

    TitleBar* titleBar() const { return titleBar_; }
    QWidget* contentView() const { return contentView_; }
    ImageButton* menuButton() const { return menuButton_; }
    void centerOnScreen();

  signals:
    // The window was closed, by its close button or by the desktop.
    void closed();
    // The desktop's colours or theme changed.
    void appearanceChanged();

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

  private:
    TitleBar* titleBar_;
    QWidget* contentView_;
    ImageButton* menuButton_;
};

}  // namespace mm::app
