/*
 * Keeps a row's view in step with its entry and filters its clicks. A click comes from the view to
 * mouseDown, which asks ViewMan and then passes the entry to the delegate; the selection flag is
 * not changed here. Whoever changes that flag must call refreshCellView, or the row keeps its old
 * look.
 */
#include "app/shell/LeftCellViewCtr.h"

#include <QLabel>

#include "app/shell/ViewMan.h"
#include "app/toolkit/NamedImage.h"
#include "app/toolkit/Style.h"

namespace mm::app {

namespace {
constexpr int kTitlePointSize = 14;
}

LeftCellViewCtr::LeftCellViewCtr(QWidget* parent)
    : view_(new LeftCellView(parent)),
      normalFont_(view_->nameLabel()->font()),
      selectedFont_(view_->selLabel()->font()) {
    normalFont_.setPointSize(kTitlePointSize);
    selectedFont_.setPointSize(kTitlePointSize);
}

// The entry must not be null, since its name is read at once. It is not owned and has to outlive
// its use by the row.
void LeftCellViewCtr::setItem(LeftCellItem* item) {
    item_ = item;
    view_->setItem(item);
    view_->setDelegate(this);
    view_->nameLabel()->setText(item->cellName);
}

void LeftCellViewCtr::refreshCellView() {
    if (!item_) return;
    const bool selected = item_->cellSelected;
    view_->iconView()->setPixmap(namedPixmap(selected ? item_->selectCellIcon : item_->cellIcon));
    view_->nameLabel()->setFont(selected ? selectedFont_ : normalFont_);
    view_->nameLabel()->setStyleSheet(
        style::colorSheet(selected ? style::selectedGreen() : style::textGrey()));
    view_->selectedBackground()->setVisible(selected);
}

void LeftCellViewCtr::mouseDown(LeftCellItem& item) {
    // While any module is busy the user may neither leave it nor enter another one.
    if (!ViewMan::returnViewMan().checkCanClick(item.cellID)) return;
    if (delegate_) delegate_->selectCellView(item);
}

}  // namespace mm::app
