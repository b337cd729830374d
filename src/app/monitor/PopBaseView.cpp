/*
 * Paints a rounded, slightly translucent dark panel over the whole widget and passes the pointer's
 * leaving on to the delegate, if one is set.
 */
#include "app/monitor/PopBaseView.h"

#include <QPainter>

namespace mm::app {

PopBaseView::PopBaseView(QWidget* parent) : QWidget(parent) {}

void PopBaseView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(40, 44, 52, 235));
    painter.drawRoundedRect(QRectF(rect()), 4, 4);
}

void PopBaseView::leaveEvent(QEvent*) {
    if (delegate_) delegate_->mouseExitForPopView();
}

}  // namespace mm::app
