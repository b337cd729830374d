#pragma once
// The main queue of the running application: tasks run on the GUI thread from the Qt event loop.
#include <QObject>
#include <QPointer>

#include "core/common/Dispatch.h"

namespace mm::app {

class QtMainQueue final : public dispatch::MainQueue {
  public:
    // `context` lives on the GUI thread (the application object); tasks die with it.
    explicit QtMainQueue(QObject* context);
    void post(dispatch::Task task) override;
    void postAfter(dispatch::Duration delay, dispatch::Task task) override;
    bool isMainThread() const override;

  private:
    QPointer<QObject> context_;
};

}  // namespace mm::app
