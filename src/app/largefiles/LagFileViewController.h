#pragma once
// Module 5 of the main window: hosts the large-file screen and swaps its start and list views.
#include <QPointer>
#include <QStackedWidget>

#include "app/largefiles/ListFileViewController.h"
#include "app/toolkit/ViewDelegate.h"

namespace mm::app {

class LagFileViewController final : public ViewDelegate, public ListFileViewControllerDelagate {
  public:
    LagFileViewController();
    ~LagFileViewController() override;

    QWidget* getView() override { return view_; }
    int getViewID() const override { return 5; }
    bool isCanClick() const override { return true; }

    void showDetailPage() override;
    void listFileBackButtonAction() override;

    ListFileViewController* screen() const { return screen_; }

  private:
    // The window may be torn down before the controller; then it has already deleted the view.
    QPointer<QStackedWidget> view_;
    ListFileViewController* screen_;
};

}  // namespace mm::app
