/*
 * Draws a checkbox with optional text from a state held in the cell, and supplies the rules around
 * that state: one function derives it from selection counts, one picks its image and one gives the
 * state that follows a click.
 */
#include "app/toolkit/CheckBoxCell.h"

#include <QPainter>

#include "app/toolkit/NamedImage.h"

namespace mm::app {

namespace {
constexpr int kBoxSize = 16;
constexpr int kTextGap = 6;
}  // namespace

// The order of the tests matters: an empty list gives Disabled before 0 >= 0 could count as All.
// Of 5 entries, 0 selected gives None, 2 gives Some and 5 gives All.
CheckState checkStateFor(long long selectedCount, long long totalCount) {
    if (totalCount <= 0) return CheckState::Disabled;
    if (selectedCount <= 0) return CheckState::None;
    if (selectedCount >= totalCount) return CheckState::All;
    return CheckState::Some;
}

const char* checkBoxImageName(CheckState state) {
    switch (state) {
        case CheckState::All:
            return kCheckBoxChecked;
        case CheckState::Some:
            return kCheckBoxHalfChecked;
        case CheckState::Disabled:
            return kCheckBoxDisabled;
        case CheckState::None:
            break;
    }
    return kCheckBoxUnselected;
}

// A partly selected box goes to All first, so a second click is needed to clear it.
CheckState checkStateAfterClick(CheckState state) {
    switch (state) {
        case CheckState::All:
            return CheckState::None;
        case CheckState::Disabled:
            return CheckState::Disabled;
        case CheckState::None:
        case CheckState::Some:
            break;
    }
    return CheckState::All;
}

CheckBoxCell::CheckBoxCell(QWidget* parent) : QAbstractButton(parent) {}

void CheckBoxCell::setCheckState(CheckState state) {
    if (state == state_) return;
    state_ = state;
    update();
}

QSize CheckBoxCell::sizeHint() const {
    if (text().isEmpty()) return {kBoxSize, kBoxSize};
    const QSize textSize = fontMetrics().size(Qt::TextSingleLine, text());
    // Text measuring 40 by 14 gives 16 + 6 + 40 = 62 by 16.
    return {kBoxSize + kTextGap + textSize.width(), std::max(kBoxSize, textSize.height())};
}

void CheckBoxCell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Centres the box vertically: a height of 20 puts its top at 2.
    const QRect box(0, (height() - kBoxSize) / 2, kBoxSize, kBoxSize);
    painter.drawPixmap(box, namedPixmap(imageName()));
    if (!text().isEmpty()) {
        painter.drawText(rect().adjusted(kBoxSize + kTextGap, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                         text());
    }
}

}  // namespace mm::app
