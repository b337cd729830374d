/*
 * Wraps a content widget in a frameless window, places it next to a point on the screen and
 * reports pointer and activation changes to a delegate. The content's size fixes the window's size
 * at construction, and anchorAt() relies on that size.
 */
#include "app/monitor/StatusAttachedWindow.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <algorithm>

namespace mm::app {

namespace {
constexpr int kContentMargin = 2;
constexpr int kDistance = 5;
constexpr double kCornerRadius = 4;
}  // namespace

// The content needs its final size beforehand, since the window's size is taken from it once: 280
// × 300 gives 284 × 304. The content becomes a child and is destroyed with the window.
StatusAttachedWindow::StatusAttachedWindow(QWidget* content)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), content_(content) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowOpacity(0.98);
    content_->setParent(this);
    content_->move(kContentMargin, kContentMargin);
    setFixedSize(content_->size() + QSize(2 * kContentMargin, 2 * kContentMargin));
}

void StatusAttachedWindow::setDelegate(StatusAttachedWindowDelegate* delegate) {
    delegate_ = delegate;
    // The pointer is not taken to be inside until it enters.
    if (delegate_) delegate_->mouseInWindow(false);
}

void StatusAttachedWindow::anchorAt(const QPoint& point) {
    QPoint topLeft(point.x() - width() / 2, point.y() + kDistance);
    // A point on no screen skips the corrections, and the window stays centred below it.
    if (QScreen* screen = QGuiApplication::screenAt(point)) {
        const QRect area = screen->availableGeometry();
        // A status area at the bottom of the screen: the window goes above the point instead.
        if (topLeft.y() + height() > area.bottom()) topLeft.setY(point.y() - kDistance - height());
        // On a screen with edges 0 and 1919, a window 284 wide anchored at x = 1900 would start at
        // 1758 and is moved to 1635. The inner max keeps the upper limit from falling below the
        // lower one for a window larger than the screen, which std::clamp does not allow.
        topLeft.setX(std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() - width())));
        topLeft.setY(std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.bottom() - height())));
    }
    move(topLeft);
}

void StatusAttachedWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, int(0.9 * 255)));
    painter.drawRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
}

void StatusAttachedWindow::enterEvent(QEnterEvent*) {
    if (delegate_) delegate_->mouseInWindow(true);
}

void StatusAttachedWindow::leaveEvent(QEvent*) {
    if (delegate_) delegate_->mouseInWindow(false);
}

void StatusAttachedWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The event comes for gaining activation as well as losing it, and only a loss while the
    // window is visible is reported.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible() && delegate_)
        delegate_->windowResignedActive();
}

}  // namespace mm::app
