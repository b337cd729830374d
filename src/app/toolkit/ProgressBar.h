#pragma once
// A flat progress bar: a light grey track with a green fill of value() percent (0 to 100).
//
//   auto* bar = new mm::app::ProgressBar(parent);
//   bar->setValue(40);
#include <QWidget>

namespace mm::app {

class ProgressBar : public QWidget {
    Q_OBJECT
  public:
    explicit ProgressBar(QWidget* parent = nullptr);

    // Clamped to 0..100.
    void setValue(double percent);
    double value() const { return value_; }

    QSize sizeHint() const override { return {200, 6}; }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    double value_ = 0;
};

}  // namespace mm::app
