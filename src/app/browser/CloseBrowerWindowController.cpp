/*
 * Lays out a wrapped note above two right-aligned buttons and reports a confirmation through a
 * delegate pointer. The note starts empty, so the owner sets its text with changeNodeLabelWithStr
 * before running the window. No process is ended here; that is left to the code behind the
 * delegate.
 */
#include "app/browser/CloseBrowerWindowController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/browser/Texts.h"
#include "app/toolkit/Style.h"
#include "app/toolkit/TitleBar.h"

namespace mm::app {

// The base class is constructed first, so body() can already serve as the parent in the
// initialiser list.
CloseBrowerWindowController::CloseBrowerWindowController(QWidget* parent)
    : ModalWindow("bg_title_bar", 24, {420, 190}, parent),
      note_(new QLabel(body())),
      cancelButton_(new QPushButton(QString::fromUtf8(browsertexts::kCancelButton), body())),
      closeButton_(new QPushButton(QString::fromUtf8(browsertexts::kCloseButton), body())) {
    titleBar()->setTitle(QString::fromUtf8(browsertexts::kCloseWindowTitle));
    note_->setObjectName("noteLabel");
    note_->setWordWrap(true);
    note_->setAlignment(Qt::AlignCenter);
    note_->setFont(style::regularFont(14));
    auto* column = new QVBoxLayout(body());
    column->setContentsMargins(24, 20, 24, 18);
    // The stretch factor gives the note the spare height and keeps the buttons at the bottom.
    column->addWidget(note_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancelButton_);
    buttons->addWidget(closeButton_);
    column->addLayout(buttons);
    // Return must not end the user's browsers by accident.
    cancelButton_->setDefault(true);
    connect(cancelButton_, &QPushButton::clicked, this, &CloseBrowerWindowController::cancelButtonAction);
    connect(closeButton_, &QPushButton::clicked, this, &CloseBrowerWindowController::closeButtonAction);
}

void CloseBrowerWindowController::changeNodeLabelWithStr(const QString& message) {
    note_->setText(message);
}

QString CloseBrowerWindowController::noteText() const {
    return note_->text();
}

void CloseBrowerWindowController::cancelButtonAction() {
    closeWindow();
}

void CloseBrowerWindowController::closeButtonAction() {
    // The window closes before the delegate hears of it. The delegate is a plain pointer that this
    // class does not own; when it is null, Close does no more than Cancel.
    closeWindow();
    if (delegate) delegate->closeBrowerButtonAction();
}

}  // namespace mm::app
