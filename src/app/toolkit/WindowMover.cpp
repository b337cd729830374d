/*
 * Watches the mouse events of one widget and moves the window that contains it. A left press
 * records where the window was grabbed, and each move keeps that offset until the release.
 */
#include "app/toolkit/WindowMover.h"

#include <QMouseEvent>
#include <QWidget>

namespace mm::app {

WindowMover::WindowMover(QWidget* handle) : QObject(handle), handle_(handle) {
    handle->installEventFilter(this);
}

bool WindowMover::eventFilter(QObject* watched, QEvent* event) {
    if (watched != handle_) return false;
    QWidget* window = handle_->window();
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto* press = static_cast<QMouseEvent*>(event);
            dragging_ = press->button() == Qt::LeftButton;
            // Grabbed at 500,300 with the window at 400,280, the offset is 100,20; a move to
            // 510,310 then puts the window at 410,290.
            grabOffset_ = press->globalPosition().toPoint() - window->pos();  // move() places pos()
            break;
        }
        case QEvent::MouseMove: {
            const auto* move = static_cast<QMouseEvent*>(event);
            if (dragging_ && (move->buttons() & Qt::LeftButton)) {
                window->move(move->globalPosition().toPoint() - grabOffset_);
            }
            break;
        }
        case QEvent::MouseButtonRelease:
            dragging_ = false;
            break;
        default:
            break;
    }
    // The events are only observed: returning false lets the widget handle them as usual.
    return false;
}

}  // namespace mm::app
