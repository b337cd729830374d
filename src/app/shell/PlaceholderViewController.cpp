/*
 * Shows a module's title from the module table as a centred grey label; an index outside the table
 * leaves the label without text.
 */
#include "app/shell/PlaceholderViewController.h"

#include "app/shell/ModuleRegistry.h"
#include "app/toolkit/Style.h"

namespace mm::app {

PlaceholderViewController::PlaceholderViewController(int index) : index_(index), view_(new QLabel) {
    view_->setAlignment(Qt::AlignCenter);
    if (index >= 0 && index < kModuleCount)
        view_->setText(QString::fromUtf8(moduleTable()[static_cast<size_t>(index)].title));
    view_->setFont(style::regularFont(20));
    view_->setStyleSheet(style::colorSheet(style::textGrey()));
}

PlaceholderViewController::~PlaceholderViewController() {
    // A parent deletes its child label itself, so only a label without one is freed here.
    if (view_ && !view_->parent()) delete view_;
}

}  // namespace mm::app
