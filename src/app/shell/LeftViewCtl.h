#pragma once
// The navigation column: three captioned groups of rows, one row per module, exactly one selected.
#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

#include "app/shell/LeftCellViewCtr.h"

class QLabel;

namespace mm::app {

class LeftViewCtl final : public LeftCellViewDelegate {
  public:
    static constexpr int kWidth = 180;
    static constexpr int kRowGapBelowHeader = 5;
    static constexpr int kRowGap = 2;

    LeftViewCtl();
    ~LeftViewCtl() override;

    QWidget* view() const { return view_; }

    void createCellView();
    void selectCellView(LeftCellItem& item) override;
    // Selects the entry at `position` (none for a number outside 0 to 9) without switching the module.
    void setSelectCellWithID(int position);

    const std::vector<std::unique_ptr<LeftCellItem>>& cellObjs() const { return cellObjs_; }
    QWidget* groupHeader(int group) const;

  private:
    void refreshAll();

    QPointer<QWidget> view_;
    QWidget* cleanupView_;
    QWidget* viewTools_;
    QWidget* privacyView_;
    QLabel* cleanupLabel_;
    QLabel* toolLabel_;
    QLabel* privacyLabel_;
    std::vector<std::unique_ptr<LeftCellItem>> cellObjs_;
    std::vector<std::unique_ptr<LeftCellViewCtr>> rows_;
};

}  // namespace mm::app
