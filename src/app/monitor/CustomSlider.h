#pragma once
// The pop-ups' vertical slider: a value in a range, set by pressing or dragging along the drawn bar
// (85 points from the bottom cover the range), highlighted while the pointer is over it.
#include <QWidget>

#include "app/monitor/CustomSliderCell.h"

namespace mm::app {

class CustomSlider : public QWidget {
    Q_OBJECT
  public:
    CustomSlider(const QString& identifier, double minimum, double maximum, QWidget* parent = nullptr);

    double doubleValue() const { return value_; }
    void setDoubleValue(double value);
    QString identifier() const { return identifier_; }
    bool highlighted() const { return highlighted_; }
    CustomSliderCell& cell() { return cell_; }

  signals:
    // The user moved it (not sent for setDoubleValue).
    void moved(double value);

  protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    void moveTo(double y);

    QString identifier_;
    double minimum_;
    double maximum_;
    double value_;
    bool highlighted_ = false;
    CustomSliderCell cell_;
};

}  // namespace mm::app
