#pragma once
// The custom title bar of our frameless windows: a background picture stretched over the bar, a
// centred title and a close button on the left. It takes no clicks but its close button's, so a
// WindowMover on its window moves the window by the bar.
//
//   auto* bar = new mm::app::TitleBar("bg_top", 20, window);
//   bar->setTitle("VelmoraMac管家");
//   connect(bar, &mm::app::TitleBar::closeClicked, this, &Controller::closeWindow);
#include <QWidget>

class QLabel;

namespace mm::app {

class ImageButton;

class TitleBar : public QWidget {
    Q_OBJECT
  public:
    TitleBar(const QString& backgroundImage, int height, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const;
    ImageButton* closeButton() const { return closeButton_; }

  signals:
    void closeClicked();

  protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

  private:
    QString background_;
    QLabel* titleLabel_;
    ImageButton* closeButton_;
};

}  // namespace mm::app
