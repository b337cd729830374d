/*
 * Asks for a new volume name, starting from the current one, and passes the typed text to the
 * delegate. Confirming closes the dialog before the delegate is told, while cancelling closes it
 * silently.
 */
#include "app/disks/RenameViewController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/disks/Texts.h"
#include "app/toolkit/Style.h"
#include "app/toolkit/TitleBar.h"

namespace mm::app {

RenameViewController::RenameViewController(const QString& currentName, RenameVCDelegate* delegate, QWidget* parent)
    : ModalWindow("bg_title_bar", 24, {360, 170}, parent), delegate_(delegate), inputName_(new QLineEdit(currentName)) {
    titleBar()->setTitle(QString::fromUtf8(diskstexts::kRenameTitle));
    auto* column = new QVBoxLayout(body());
    column->setContentsMargins(24, 16, 24, 16);
    auto* prompt = new QLabel(QString::fromUtf8(diskstexts::kRenamePrompt));
    prompt->setFont(style::regularFont(13));
    column->addWidget(prompt);
    column->addWidget(inputName_);
    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(QString::fromUtf8(diskstexts::kCancel));
    auto* ok = new QPushButton(QString::fromUtf8(diskstexts::kContinue));
    // Return confirms the rename, unlike a dialog whose default button is the cancelling one.
    ok->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    column->addStretch();
    column->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &RenameViewController::okButtonAction);
    connect(cancel, &QPushButton::clicked, this, &RenameViewController::noButtonAction);
}

// The name is copied out before closing, so the delegate call does not depend on the field. It is
// passed exactly as typed, without trimming, and an empty text is passed too.
void RenameViewController::okButtonAction() {
    const QString name = inputName_->text();
    closeWindow();
    if (delegate_) delegate_->makeSureToChangeName(name);
}

}  // namespace mm::app
