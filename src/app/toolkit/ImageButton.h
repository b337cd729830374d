#pragma once
// A button that shows one named picture (stretched over the button) with an optional text on top,
// and answers the name of the picture it shows: screens decide what a click means by that name.
//
//   auto* scan = new mm::app::ImageButton("btn_scan", parent);
//   scan->setText("开始扫描");
//   connect(scan, &QAbstractButton::clicked, this, &Screen::scanButtonAction);
//   if (scan->imageName() == "btn_stop") ...
#include <QAbstractButton>
#include <QColor>

namespace mm::app {

class ImageButton : public QAbstractButton {
    Q_OBJECT
  public:
    explicit ImageButton(const QString& imageName = {}, QWidget* parent = nullptr);

    void setImageName(const QString& name);
    QString imageName() const { return imageName_; }
    void setTextColor(const QColor& color);

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    QString imageName_;
    QColor textColor_{Qt::white};
};

}  // namespace mm::app
