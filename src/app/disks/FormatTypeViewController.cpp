/*
 * Shows a popup column of format names and reports the picked index to its delegate. Picking,
 * leaving with the pointer, or two seconds without the pointer entering all end in close(), which
 * also deletes the menu, so a holder needs a pointer that notices deletion.
 */
#include "app/disks/FormatTypeViewController.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <chrono>

#include "app/toolkit/Style.h"
#include "core/disks/DiskOperations.h"

namespace mm::app {

FormatTypeViewController::FormatTypeViewController(FormatTypeVCDelegate* delegate, QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint), delegate_(delegate) {
    setAttribute(Qt::WA_DeleteOnClose);
    setStyleSheet("QWidget { background: #3c3c3c; } QPushButton { color: white; border: none; text-align: left;"
                  " padding: 4px 10px; } QPushButton:hover { background: #4ebb47; }");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(0);
    for (int i = 0; i < static_cast<int>(std::size(mm::kFormatTypes)); ++i) {
        auto* row = new QPushButton(QString::fromUtf8(mm::kFormatTypes[i]), this);
        row->setObjectName(QString::number(i));  // the row's identifier holds its index
        row->setFont(style::regularFont(12));
        // Captures i by value, so each row keeps its own index after the loop ends.
        connect(row, &QPushButton::clicked, this, [this, i] { selectSortType(i); });
        column->addWidget(row);
    }
}

void FormatTypeViewController::showBelow(QWidget* anchor) {
    // At least 140 wide: an anchor of 90 gives 140, one of 200 gives 200.
    setFixedWidth(std::max(anchor->width(), 140));
    move(anchor->mapToGlobal(QPoint(0, anchor->height())));
    show();
    dispatch::mainAfter(receiver_, std::chrono::seconds(2), [this] {
        // A pointer that entered after one second keeps the menu open here; from then on
        // leaveEvent closes it.
        if (!pointerInside_) close();
    });
}

void FormatTypeViewController::selectSortType(int index) {
    if (delegate_) delegate_->selectFormatbyType(index);
    close();
}

void FormatTypeViewController::enterEvent(QEnterEvent* event) {
    pointerInside_ = true;
    if (delegate_) delegate_->mouseEixtView(false);
    QWidget::enterEvent(event);
}

void FormatTypeViewController::leaveEvent(QEvent* event) {
    if (delegate_) delegate_->mouseEixtView(true);
    // Deletion on close is deferred to the event loop, so the object still exists for the base
    // call below.
    close();
    QWidget::leaveEvent(event);
}

}  // namespace mm::app
