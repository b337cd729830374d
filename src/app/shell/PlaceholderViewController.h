#pragma once
// Stands in for a module whose screen is not built yet, so navigation works end to end.
#include <QLabel>
#include <QPointer>

#include "app/toolkit/ViewDelegate.h"

namespace mm::app {

class PlaceholderViewController final : public ViewDelegate {
  public:
    explicit PlaceholderViewController(int index);
    ~PlaceholderViewController() override;
    QWidget* getView() override { return view_; }
    int getViewID() const override { return index_; }
    bool isCanClick() const override { return true; }

  private:
    int index_;
    // The window may be torn down before the controller; then it has already deleted the view.
    QPointer<QLabel> view_;
};

}  // namespace mm::app
