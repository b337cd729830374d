#include "app/shell/QtMainQueue.h"

#include <QThread>
#include <QTimer>
#include <chrono>

namespace mm::app {

QtMainQueue::QtMainQueue(QObject* context) : context_(context) {}

void QtMainQueue::post(dispatch::Task task) {
    QObject* context = context_.data();
    if (!context) return;
    QMetaObject::invokeMethod(context, std::move(task), Qt::QueuedConnection);
}

void QtMainQueue::postAfter(dispatch::Duration delay, dispatch::Task task) {
    // A timer belongs to the thread that starts it, so it is started from the GUI thread.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(delay);
    post([context = context_, ms, task = std::move(task)]() mutable {
        if (context) QTimer::singleShot(ms, context.data(), std::move(task));
    });
}

bool QtMainQueue::isMainThread() const {
    const QObject* context = context_.data();
    return context && QThread::currentThread() == context->thread();
}

}  // namespace mm::app
