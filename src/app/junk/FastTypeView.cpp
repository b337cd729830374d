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

FastTypeView::FastTypeView(int tagValue, FastTypeViewDelegate* delegate, QWidget* parent)
    : QWidget(parent),
      iconImageView(new QLabel(this)),
      titleLabel(new QLabel(this)),
      subTitleLabel(new QLabel(this)),
      sizeLabel(new QLabel(this)),
      checkBox(new CheckBoxCell(this)),
      detailButton(new QPushButton(QString::fromUtf8(junk::texts::kDetailButton), this)),
      loadingView(new QLabel(QString::fromUtf8(junk::texts::kRowCleaning), this)),
      tag(tagValue) {
    setFixedHeight(kRowHeight);
    checkBox->setGeometry(4, 26, 20, 20);
    iconImageView->setGeometry(27, 20, 32, 32);
    iconImageView->setScaledContents(true);
    titleLabel->setGeometry(kTitleX, 12, kTitleMaxWidth, 22);
    titleLabel->setFont(style::lightFont(16));
    subTitleLabel->setGeometry(kTitleX, 38, 480, 20);
    subTitleLabel->setStyleSheet(style::colorSheet(style::textGrey()));
    sizeLabel->setGeometry(560, 24, 120, 24);
    sizeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    detailButton->setFlat(true);
    detailButton->setStyleSheet("QPushButton { color: rgb(78,187,71); border: none; }");
    detailButton->setCursor(Qt::PointingHandCursor);
    loadingView->setGeometry(480, 24, 80, 24);
    loadingView->setStyleSheet(style::colorSheet(style::selectedGreen()));
    loadingView->hide();
    connect(checkBox, &QAbstractButton::clicked, this,
            [this, delegate] { delegate->checkBoxButtonAction(tag); });
    connect(detailButton, &QAbstractButton::clicked, this,
            [this, delegate] { delegate->detailButtonAction(tag); });
}

void FastTypeView::setTitle(const QString& title) {
    titleLabel->setText(title);
    setDetailButtonVisible(!detailButton->isHidden());
}

void FastTypeView::setDetailButtonVisible(bool visible) {
    const QFontMetrics metrics(style::lightFont(16));
    const int width = std::min(metrics.horizontalAdvance(titleLabel->text()), kTitleMaxWidth);
    detailButton->setGeometry(kDetailOffset + width, 12, 72, 22);
    detailButton->setVisible(visible);
}

}  // namespace mm::app
