/*
 * Lays out a category row at fixed pixel positions and forwards clicks on its box and its detail
 * button to the delegate, together with the row's tag. The title's measured width decides where
 * the detail button stands, so changing the title also moves the button.
 */
#include "app/junk/FastTypeView.h"

#include <QFontMetrics>

#include "app/junk/Texts.h"
#include "app/toolkit/Style.h"

namespace mm::app {

namespace {

constexpr int kTitleX = 66;
// The detail button sits this far right of where the title's text width ends, counted from the row.
constexpr int kDetailOffset = 72;
constexpr int kTitleMaxWidth = 391;

}  // namespace

// The delegate lives only in the two click handlers, as a plain pointer: it must not be null and
// must outlive any click.
FastTypeView::FastTypeView(int tagValue, FastTypeViewDelegate* delegate, QWidget* parent)
    : QWidget(parent),
      iconImageView_(new QLabel(this)),
      titleLabel_(new QLabel(this)),
      subTitleLabel_(new QLabel(this)),
      sizeLabel_(new QLabel(this)),
      checkBox_(new CheckBoxCell(this)),
      detailButton_(new QPushButton(QString::fromUtf8(junktexts::kDetailButton), this)),
      loadingView_(new QLabel(QString::fromUtf8(junktexts::kRowCleaning), this)),
      tag_(tagValue) {
    setFixedHeight(kRowHeight);
    checkBox_->setGeometry(4, 26, 20, 20);
    iconImageView_->setGeometry(27, 20, 32, 32);
    iconImageView_->setScaledContents(true);
    titleLabel_->setGeometry(kTitleX, 12, kTitleMaxWidth, 22);
    titleLabel_->setFont(style::lightFont(16));
    subTitleLabel_->setGeometry(kTitleX, 38, 480, 20);
    subTitleLabel_->setStyleSheet(style::colorSheet(style::textGrey()));
    sizeLabel_->setGeometry(560, 24, 120, 24);
    sizeLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    detailButton_->setFlat(true);
    detailButton_->setStyleSheet("QPushButton { color: rgb(78,187,71); border: none; }");
    detailButton_->setCursor(Qt::PointingHandCursor);
    loadingView_->setGeometry(480, 24, 80, 24);
    loadingView_->setStyleSheet(style::colorSheet(style::selectedGreen()));
    // Without an explicit hide, a child widget appears together with its row.
    loadingView_->hide();
    connect(checkBox_, &QAbstractButton::clicked, this,
            [this, delegate] { delegate->checkBoxButtonAction(tag_); });
    connect(detailButton_, &QAbstractButton::clicked, this,
            [this, delegate] { delegate->detailButtonAction(tag_); });
}

void FastTypeView::setTitle(const QString& title) {
    titleLabel_->setText(title);
    // isHidden() reads the button's own flag, so a row not yet on screen keeps its button;
    // isVisible() would be false there and hide it.
    setDetailButtonVisible(!detailButton_->isHidden());
}

void FastTypeView::setDetailButtonVisible(bool visible) {
    const QFontMetrics metrics(style::lightFont(16));
    // Must use the title label's font, or the button drifts from the text. A 100-pixel title ends
    // at 66 + 100 = 166 and the button starts at 172; from 391 pixels on it stays at 463.
    const int width = std::min(metrics.horizontalAdvance(titleLabel_->text()), kTitleMaxWidth);
    detailButton_->setGeometry(kDetailOffset + width, 12, 72, 22);
    detailButton_->setVisible(visible);
}

}  // namespace mm::app
