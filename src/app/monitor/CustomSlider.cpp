/*
 * Holds a value clamped to its range and lets the mouse set it. Pressing and dragging both end in
 * moveTo(), which stores the new value and then emits moved(). Setting the value from code only
 * repaints, so a handler of moved() may call setDoubleValue() without a loop.
 */
#include "app/monitor/CustomSlider.h"

#include <QMouseEvent>
#include <algorithm>

namespace mm::app {

namespace {
constexpr double kFullHeight = 85;
}  // namespace

CustomSlider::CustomSlider(const QString& identifier, double minimum, double maximum, QWidget* parent)
    : QWidget(parent), identifier_(identifier), minimum_(minimum), maximum_(maximum), value_(minimum) {
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
}

void CustomSlider::setDoubleValue(double value) {
    value_ = std::clamp(value, minimum_, maximum_);
    update();
}

void CustomSlider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    cell_.draw(painter, QRectF(rect()), identifier_, value_, highlighted_);
}

void CustomSlider::enterEvent(QEnterEvent*) {
    highlighted_ = true;
    update();
}

void CustomSlider::leaveEvent(QEvent*) {
    highlighted_ = false;
    update();
}

void CustomSlider::mousePressEvent(QMouseEvent* event) {
    moveTo(event->position().y());
}

void CustomSlider::mouseMoveEvent(QMouseEvent* event) {
    // Mouse tracking delivers moves without a button too; those must not change the value.
    if (event->buttons() & Qt::LeftButton) moveTo(event->position().y());
}

// Measured from the bottom: in a slider 90 high, y = 47.5 gives 42.5 / 85 = 0.5, which is 50 in a
// range of 0 to 100. Positions beyond either end give the range's limit.
void CustomSlider::moveTo(double y) {
    const double share = std::clamp((height() - y) / kFullHeight, 0.0, 1.0);
    setDoubleValue(minimum_ + share * (maximum_ - minimum_));
    emit moved(value_);
}

}  // namespace mm::app
