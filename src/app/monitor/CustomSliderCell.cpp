/*
 * Paints a background bar and a progress bar growing from its bottom, and leaves the measures of
 * the last drawing in sliderHeight and leftBarRect.
 */
#include "app/monitor/CustomSliderCell.h"

namespace mm::app {

double CustomSliderCell::progressHeight(const QString& identifier, double value) {
    return identifier == QLatin1String("sound") ? value * 0.85 : value * 85.0;
}

void CustomSliderCell::draw(QPainter& painter, const QRectF& bounds, const QString& identifier, double value,
                            bool highlighted) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    sliderHeight = bounds.height();
    const QRectF bar(bounds.left() + 8, bounds.top(), 4, bounds.height());
    painter.setBrush(sliderBackgroundColor);
    painter.drawRoundedRect(bar, sliderBarRadius, sliderBarRadius);
    // In bounds lower than 85 points a full bar would otherwise stick out at the top.
    const double height = std::min(progressHeight(identifier, value), bounds.height());
    leftBarRect = QRectF(bar.left(), bar.bottom() - height, bar.width(), height);
    painter.setBrush(highlighted ? sliderProgressColor.lighter(115) : sliderProgressColor);
    painter.drawRoundedRect(leftBarRect, sliderBarRadius, sliderBarRadius);
}

}  // namespace mm::app
