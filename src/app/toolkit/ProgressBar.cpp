/*
 * Keeps a clamped percentage and paints a track with a fill over it; a repaint is requested only
 * when the clamped value changes.
 */
#include "app/toolkit/ProgressBar.h"

#include <QPainter>
#include <algorithm>

#include "app/toolkit/Style.h"

namespace mm::app {

ProgressBar::ProgressBar(QWidget* parent) : QWidget(parent) {}

void ProgressBar::setValue(double percent) {
    const double clamped = std::clamp(percent, 0.0, 100.0);
    if (clamped == value_) return;
    value_ = clamped;
    update();
}

void ProgressBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const qreal radius = height() / 2.0;
    painter.setBrush(QColor(230, 230, 230));
    painter.drawRoundedRect(rect(), radius, radius);
    if (value_ <= 0) return;
    QRectF fill = rect();
    // The fill is never narrower than the bar is high, so its round ends keep their shape: at 1%
    // of a 200x6 bar it is 6 wide, not 2.
    fill.setWidth(std::max<qreal>(height(), width() * value_ / 100.0));
    painter.setBrush(style::selectedGreen());
    painter.drawRoundedRect(fill, radius, radius);
}

}  // namespace mm::app
