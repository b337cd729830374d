/*
 * Builds a borderless popover with a row for each erase method and reports clicks and mouse
 * movement to its delegate. It does not close itself: leaving it, or the timer running out before
 * the mouse has entered, calls the delegate's mouseEixtView, and the delegate does the closing.
 * The chosen method travels through the stored setting, which the constructor reads to colour the
 * current row.
 */
#include "app/shredder/FormatLTypeViewController.h"

#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/toolkit/Style.h"
#include "core/shredder/EraseMethods.h"

namespace mm::app {

namespace {
constexpr int kArrowHeight = 10;
constexpr int kArrowHalfWidth = 9;
}  // namespace

FormatLTypeViewController::FormatLTypeViewController(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName("formatPopover");
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    // The top margin is 10 + 8 = 18, so the rows start below the strip that paintEvent leaves for
    // the arrow.
    column->setContentsMargins(8, kArrowHeight + 8, 8, 8);
    column->setSpacing(2);
    const int chosen = mm::storedEraseMethodIndex();
    for (int type = 0; type < 8; ++type) {
        auto* button = new QPushButton(QString::fromUtf8(mm::kEraseMethods[type].text), this);
        button->setObjectName(QString::number(type));
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setFont(style::regularFont(13));
        button->setStyleSheet(type == chosen ? "text-align: left; padding: 4px 10px; color: #4ebb47;"
                                             : "text-align: left; padding: 4px 10px;");
        connect(button, &QPushButton::clicked, this, [this, type] { selectSortType(type); });
        column->addWidget(button);
        rows_[type] = button;
    }
    adjustSize();
}

QPushButton* FormatLTypeViewController::row(int type) const {
    return type >= 0 && type < 8 ? rows_[type] : nullptr;
}

void FormatLTypeViewController::showAttachedTo(QWidget* anchor) {
    adjustSize();
    const QPoint below = anchor->mapToGlobal(QPoint(anchor->width() / 2, anchor->height()));
    const int left = below.x() - width() / 2;
    // With the anchor's middle at x = 500 and a width of 161, left is 420 and the arrow tip sits
    // at 80 in popover coordinates.
    arrowX_ = below.x() - left;
    move(left, below.y());
    show();
    raise();
    // Cleared before the timer starts, since its callback reads this flag to decide whether to
    // close.
    entered_ = false;
    dispatch::mainAfter(receiver_, kAutoClose, [this] {
        if (!entered_ && delegate) delegate->mouseEixtView();
    });
}

// Stores first, because the delegate may read the stored method back instead of using the
// argument, as the erase window does.
void FormatLTypeViewController::selectSortType(int type) {
    delegateMouseEntered(type);
    if (delegate) delegate->selectFormatbyType(type);
}

void FormatLTypeViewController::delegateMouseEntered(int type) {
    mm::storeEraseMethod(type);
}

void FormatLTypeViewController::mouseEntered() {
    entered_ = true;
}

void FormatLTypeViewController::mouseExited() {
    if (delegate) delegate->mouseEixtView();
}

void FormatLTypeViewController::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0.5, kArrowHeight + 0.5, width() - 1, height() - kArrowHeight - 1), 6, 6);
    QPainterPath arrow;
    // The arrow's base lies half a pixel inside the rectangle, whose top is at 10.5, so united()
    // merges both into one outline.
    arrow.moveTo(arrowX_ - kArrowHalfWidth, kArrowHeight + 1);
    arrow.lineTo(arrowX_, 0.5);
    arrow.lineTo(arrowX_ + kArrowHalfWidth, kArrowHeight + 1);
    arrow.closeSubpath();
    shape = shape.united(arrow);
    painter.setPen(QColor(210, 210, 210));
    painter.setBrush(Qt::white);
    painter.drawPath(shape);
}

}  // namespace mm::app
