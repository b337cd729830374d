#pragma once
// Module 4, duplicate files: hosts the duplicate screen and swaps its start, progress and result views.
#include <memory>

#include "app/duplicates/SameFileDeleteViewController.h"
#include "app/toolkit/ViewDelegate.h"

class QStackedWidget;

namespace mm::app {

class DuplicateViewController : public ViewDelegate, public SameFileDeleteDelegate {
  public:
    DuplicateViewController();
    ~DuplicateViewController() override;

    QWidget* getView() override;
    int getViewID() const override { return 4; }
    bool isCanClick() const override { return isCanClick_; }

    void changeToProgressView() override;
    void changeToDetailView() override;
    void backButtonAction() override;

    SameFileDeleteViewController& screen() { return *screen_; }

  private:
    QStackedWidget* stack_;
    std::unique_ptr<SameFileDeleteViewController> screen_;
    bool isCanClick_ = true;
};

}  // namespace mm::app
