/*
 * Shows a removal in two parts stacked in one layout, the progress part and the end view, with one
 * of them hidden at a time. The owner drives it through changeProgressValue() and changeLabel();
 * at 100 percent showEnd() swaps the parts. The window removes nothing itself: Stop and OK are
 * passed to the delegate, which may be null. Whether the end has been reached is not stored apart
 * but read from the end view's hidden state.
 */
#include "app/uninstall/UninstallProgressWindowController.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/toolkit/ImageButton.h"
#include "app/toolkit/ProgressBar.h"
#include "app/toolkit/Style.h"
#include "app/toolkit/TitleBar.h"
#include "app/uninstall/Texts.h"

namespace mm::app {

namespace {
constexpr int kWidth = 460;
}

UninstallProgressWindowController::UninstallProgressWindowController(QWidget* parent)
    : ModalWindow("bg_title_bar", 24, {kWidth, 260}, parent) {
    setObjectName("uninstallProgressWindow");
    titleBar()->setTitle(QString::fromUtf8(uninstalltexts::kProgressTitle));
    // Closing while items are being removed would leave the list out of step with the disk.
    titleBar()->closeButton()->hide();
    // Takes away every connection of this signal to the window, so that the close box goes through
    // okButtonAction() alone. It must come before the connect below, which it would otherwise undo
    // as well.
    disconnect(titleBar(), &TitleBar::closeClicked, this, nullptr);
    connect(titleBar(), &TitleBar::closeClicked, this, &UninstallProgressWindowController::okButtonAction);

    auto* layout = new QVBoxLayout(body());
    progressPart_ = new QWidget(body());
    auto* progress = new QVBoxLayout(progressPart_);
    bar_ = new ProgressBar(progressPart_);
    bar_->setFixedHeight(8);
    pathLabel_ = new QLabel(progressPart_);
    pathLabel_->setObjectName("progressPath");
    // A QLabel guesses the format by default, and a path containing something like a tag could be
    // drawn as rich text.
    pathLabel_->setTextFormat(Qt::PlainText);
    // 460 - 48 = 412. The fixed width gives changeProgressValue() a stable measure for shortening
    // the path.
    pathLabel_->setFixedWidth(kWidth - 48);
    pathLabel_->setStyleSheet(style::colorSheet(style::textGrey()));
    stopButton_ = new QPushButton(QString::fromUtf8(uninstalltexts::kStopButton), progressPart_);
    stopButton_->setObjectName("stopButton");
    progress->addStretch();
    progress->addWidget(bar_);
    progress->addWidget(pathLabel_);
    progress->addWidget(stopButton_, 0, Qt::AlignRight);
    progress->addStretch();

    endView_ = new QWidget(body());
    auto* end = new QVBoxLayout(endView_);
    messageLabel_ = new QLabel(endView_);
    messageLabel_->setObjectName("messageLabel");
    messageLabel_->setWordWrap(true);
    messageLabel_->setTextFormat(Qt::PlainText);
    notRemovedTitle_ = new QLabel(QString::fromUtf8(uninstalltexts::kNotRemovedTitle), endView_);
    notRemoved_ = new QListWidget(endView_);
    notRemoved_->setObjectName("notRemovedList");
    auto* ok = new QPushButton(QString::fromUtf8(uninstalltexts::kOkButton), endView_);
    ok->setObjectName("okButton");
    ok->setFixedWidth(100);
    end->addWidget(messageLabel_);
    end->addWidget(notRemovedTitle_);
    end->addWidget(notRemoved_, 1);
    end->addWidget(ok, 0, Qt::AlignRight);
    // Without an explicit hide the end view would appear together with the window, and atEnd()
    // would be true from the start.
    endView_->hide();

    layout->addWidget(progressPart_);
    layout->addWidget(endView_);
    connect(ok, &QPushButton::clicked, this, &UninstallProgressWindowController::okButtonAction);
    connect(stopButton_, &QPushButton::clicked, this, [this] {
        // One request is enough, so the button goes dead at the first click. The window stays in
        // its progress part until the owner reports 100 or calls showEnd().
        stopButton_->setEnabled(false);
        if (delegate) delegate->stopRemoval();
    });
}

void UninstallProgressWindowController::changeProgressValue(int percent, const QString& path) {
    bar_->setValue(percent);
    // Shortened in the middle, so the start of the path and the name at its end both stay visible.
    pathLabel_->setText(pathLabel_->fontMetrics().elidedText(path, Qt::ElideMiddle, pathLabel_->width()));
    if (percent >= 100) showEnd();
}

void UninstallProgressWindowController::changeLabel(const QString& message, const QStringList& notRemoved) {
    messageLabel_->setText(message);
    // Cleared first, so a second call replaces the items instead of adding to them.
    notRemoved_->clear();
    notRemoved_->addItems(notRemoved);
    notRemovedTitle_->setVisible(!notRemoved.isEmpty());
    notRemoved_->setVisible(!notRemoved.isEmpty());
}

void UninstallProgressWindowController::showEnd() {
    progressPart_->hide();
    endView_->show();
    titleBar()->closeButton()->show();
}

void UninstallProgressWindowController::okButtonAction() {
    // Ignored while the removal runs, whichever way the call came in.
    if (!atEnd()) return;
    // The delegate hears of the end before the window is closed.
    if (delegate) delegate->uninstallEnd();
    closeWindow();
}

bool UninstallProgressWindowController::atEnd() const {
    // isHidden() reads the end view's own state. isVisible() would also be false whenever the
    // window around it is not on screen.
    return !endView_->isHidden();
}

int UninstallProgressWindowController::progressValue() const {
    return static_cast<int>(bar_->value());
}

QString UninstallProgressWindowController::message() const {
    return messageLabel_->text();
}

}  // namespace mm::app
