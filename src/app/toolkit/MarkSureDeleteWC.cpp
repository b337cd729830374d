/*
 * Asks for a removal in a dialog whose two buttons end it with opposite results. Cancel goes
 * straight to reject(), while Delete passes through deleteAction(), which tells the delegate
 * before accepting. A caller can therefore act in the delegate's call or on the answer of
 * runModal(), which reads the dialog's result.
 */
#include "app/toolkit/MarkSureDeleteWC.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/toolkit/Style.h"

namespace mm::app {

MarkSureDeleteWC::MarkSureDeleteWC(const QString& message, const QString& informativeText, QWidget* parent)
    : QDialog(parent),
      message_(new QLabel(message, this)),
      deleteButton_(new QPushButton(QStringLiteral("删除"), this)),
      cancelButton_(new QPushButton(QStringLiteral("取消"), this)) {
    setModal(true);
    setWindowTitle(QStringLiteral("删除"));
    message_->setWordWrap(true);
    message_->setAlignment(Qt::AlignCenter);
    message_->setFont(style::regularFont(14));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 18);
    column->addWidget(message_);
    // Without informative text no label is made, so the column keeps no empty line for it.
    if (!informativeText.isEmpty()) {
        auto* detail = new QLabel(informativeText, this);
        detail->setWordWrap(true);
        detail->setAlignment(Qt::AlignCenter);
        detail->setStyleSheet(style::colorSheet(style::textGrey()));
        column->addWidget(detail);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancelButton_);
    buttons->addWidget(deleteButton_);
    column->addSpacing(12);
    column->addLayout(buttons);
    // Return must not remove anything by accident: Cancel is the default button.
    cancelButton_->setDefault(true);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    connect(deleteButton_, &QPushButton::clicked, this, &MarkSureDeleteWC::deleteAction);
    setMinimumWidth(360);
}

QString MarkSureDeleteWC::messageText() const {
    return message_->text();
}

void MarkSureDeleteWC::deleteAction() {
    // The delegate runs while the dialog is still open, and before runModal() returns. It is
    // optional, but one that is set must live until here.
    if (delegate != nullptr) delegate->deleteFileButtonAction();
    accept();
}

bool MarkSureDeleteWC::runModal() {
    // Closing by the title bar or Escape rejects the dialog, so it counts as Cancel.
    return exec() == QDialog::Accepted;
}

}  // namespace mm::app
