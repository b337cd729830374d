/*
 * Shows how far a removal has come in a modal dialog and passes two events to its delegate: the
 * stop button, and the end once a value of 100 or more arrives. Pressing stop leaves the window
 * open.
 */
#include "app/largefiles/ProgressWindowController.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/largefiles/Texts.h"
#include "app/toolkit/ProgressBar.h"

namespace mm::app {

ProgressWindowController::ProgressWindowController(QWidget* parent)
    : QDialog(parent), pathLabel_(new QLabel(this)), bar_(new ProgressBar(this)) {
    setModal(true);
    // Takes away the title bar's close button, leaving the stop button as the offered way to break
    // off.
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    setFixedWidth(420);
    auto* layout = new QVBoxLayout(this);
    pathLabel_->setObjectName("progressPath");
    // File names may contain characters that look like markup; plain text shows them as they are.
    pathLabel_->setTextFormat(Qt::PlainText);
    pathLabel_->setMinimumWidth(380);
    auto* stop = new QPushButton(QString::fromUtf8(largefilestexts::kStopButton), this);
    stop->setObjectName("progressStop");
    layout->addWidget(pathLabel_);
    layout->addWidget(bar_);
    layout->addWidget(stop, 0, Qt::AlignRight);
    connect(stop, &QPushButton::clicked, this, &ProgressWindowController::stopButtonAction);
}

void ProgressWindowController::changeProgressValue(int point, const std::string& path) {
    const QString shown = QString::fromUtf8(path.data(), static_cast<int>(path.size()));
    // Shortening in the middle keeps both the start of the path and the file name at its end
    // readable.
    pathLabel_->setText(pathLabel_->fontMetrics().elidedText(shown, Qt::ElideMiddle, pathLabel_->width()));
    bar_->setValue(point);
    if (point >= 100) {
        // Hidden before the delegate hears of the end, since its answer may switch the page behind
        // this dialog.
        closeWindow();
        if (delegate) delegate->removeEnd();
    }
}

void ProgressWindowController::stopButtonAction() {
    if (delegate) delegate->stopRemove();
}

void ProgressWindowController::closeWindow() {
    hide();
}

}  // namespace mm::app
