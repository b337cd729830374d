/*
 * Draws a named picture over the whole button and the text over that. The name is the state: the
 * size hint and the painting both look the picture up again by it, so changing the name is enough
 * to change the button.
 */
#include "app/toolkit/ImageButton.h"

#include <QPainter>

#include "app/toolkit/NamedImage.h"

namespace mm::app {

ImageButton::ImageButton(const QString& imageName, QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setImageName(imageName);
}

void ImageButton::setImageName(const QString& name) {
    if (name == imageName_) return;
    imageName_ = name;
    // The size hint follows the picture, so the layout has to ask again.
    updateGeometry();
    update();
}

void ImageButton::setTextColor(const QColor& color) {
    textColor_ = color;
    update();
}

QSize ImageButton::sizeHint() const {
    const QPixmap pixmap = namedPixmap(imageName_);
    if (pixmap.isNull()) return fontMetrics().size(0, text()) + QSize(16, 8);
    return pixmap.deviceIndependentSize().toSize();
}

void ImageButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (isDown()) painter.setOpacity(0.8);
    // This replaces the opacity set for a pressed button; the two do not multiply.
    if (!isEnabled()) painter.setOpacity(0.5);
    const QPixmap pixmap = namedPixmap(imageName_);
    if (!pixmap.isNull()) painter.drawPixmap(rect(), pixmap);
    if (!text().isEmpty()) {
        painter.setPen(textColor_);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
}

}  // namespace mm::app
