/*
 * Stacks a title label and a close button over a painted background, and places both again on each
 * resize. The close button's click is passed on as closeClicked; what closing means is up to the
 * listener.
 */
#include "app/toolkit/TitleBar.h"

#include <QLabel>
#include <QPainter>

#include "app/toolkit/ImageButton.h"
#include "app/toolkit/NamedImage.h"
#include "app/toolkit/Style.h"

namespace mm::app {

namespace {
constexpr int kCloseSize = 12;
constexpr int kCloseLeft = 8;
}  // namespace

TitleBar::TitleBar(const QString& backgroundImage, int height, QWidget* parent)
    : QWidget(parent),
      background_(backgroundImage),
      titleLabel_(new QLabel(this)),
      closeButton_(new ImageButton("title_close", this)) {
    setFixedHeight(height);
    titleLabel_->setAlignment(Qt::AlignCenter);
    titleLabel_->setFont(style::regularFont(12));
    titleLabel_->setStyleSheet(QStringLiteral("color: %1;").arg(style::textGrey().name()));
    // The label covers the whole bar, so mouse events have to pass through it to reach the bar and
    // then the window.
    titleLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
    closeButton_->setToolTip(QStringLiteral("关闭"));
    connect(closeButton_, &QAbstractButton::clicked, this, &TitleBar::closeClicked);
}

void TitleBar::setTitle(const QString& title) {
    titleLabel_->setText(title);
}

QString TitleBar::title() const {
    return titleLabel_->text();
}

void TitleBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(rect(), namedPixmap(background_));
}

void TitleBar::resizeEvent(QResizeEvent*) {
    // Centred over the full width, not over the space beside the button. The button was created
    // after the label and so lies above it.
    titleLabel_->setGeometry(rect());
    // In a bar 24 high the button's top is at (24 - 12) / 2 = 6.
    closeButton_->setGeometry(kCloseLeft, (height() - kCloseSize) / 2, kCloseSize, kCloseSize);
}

}  // namespace mm::app
