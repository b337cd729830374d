#pragma once
// The controller of one navigation row: draws the row from its entry and turns a click into a
// selection, unless some module may not be left now.
#include <QFont>

#include "app/shell/LeftCellView.h"

namespace mm::app {

class LeftCellViewDelegate {
  public:
    virtual ~LeftCellViewDelegate() = default;
    virtual void selectCellView(LeftCellItem& /*item*/) {}
};

class LeftCellViewCtr final : public MouseEvent {
  public:
    explicit LeftCellViewCtr(QWidget* parent);

    void setItem(LeftCellItem* item);
    void setDelegate(LeftCellViewDelegate* delegate) { delegate_ = delegate; }
    void refreshCellView();
    void mouseDown(LeftCellItem& item) override;

    LeftCellView* view() const { return view_; }
    LeftCellItem* item() const { return item_; }

  private:
    LeftCellView* view_;
    LeftCellItem* item_ = nullptr;
    LeftCellViewDelegate* delegate_ = nullptr;
    // Taken from the row's two labels once, when the row is built.
    QFont normalFont_;
    QFont selectedFont_;
};

}  // namespace mm::app
