/*
 * Draws one navigation row from four child labels and hands a left click, with the row's entry, to
 * the delegate. The entry and the delegate are plain pointers set from outside, and until both are
 * set a click does nothing.
 */
#include "app/shell/LeftCellView.h"

#include <QLabel>
#include <QMouseEvent>

#include "app/toolkit/NamedImage.h"
#include "app/toolkit/Style.h"

namespace mm::app {

namespace {
constexpr int kIconLeft = 28;
constexpr int kIconSize = 20;
constexpr int kTitleLeft = 58;
}  // namespace

// The background is created first because later siblings are stacked above it; created last, it
// would cover the icon and the title.
LeftCellView::LeftCellView(QWidget* parent)
    : QWidget(parent),
      background_(new QLabel(this)),
      iconView_(new QLabel(this)),
      nameLabel_(new QLabel(this)),
      selLabel_(new QLabel(this)) {
    setCursor(Qt::PointingHandCursor);
    background_->setScaledContents(true);
    background_->setPixmap(namedPixmap("left_cell_selected"));
    background_->hide();
    iconView_->setScaledContents(true);
    nameLabel_->setFont(style::regularFont(14));
    selLabel_->setFont(style::boldFont(14));
    selLabel_->hide();
}

void LeftCellView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && delegate_ && item_) delegate_->mouseDown(*item_);
}

void LeftCellView::resizeEvent(QResizeEvent*) {
    background_->setGeometry(rect());
    // Centred vertically: in a row 36 high the icon starts at (36 - 20) / 2 = 8.
    iconView_->setGeometry(kIconLeft, (height() - kIconSize) / 2, kIconSize, kIconSize);
    nameLabel_->setGeometry(kTitleLeft, 0, width() - kTitleLeft, height());
}

}  // namespace mm::app
