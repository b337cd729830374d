/*
 * Runs the erase window as a stack of four pages: confirm, progress, success and failure. The
 * confirm page opens a method popover that reports back through this class, and the continue and
 * stop buttons pass their requests to the delegate, which does the actual erasing. Progress and
 * the result come back through changeProgressValue, showSuccess and showFailure. The delegate
 * pointer is checked before each call, so without one the pages still switch but no run is
 * started.
 */
#include "app/shredder/ShredProgressWindowController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/shredder/Texts.h"
#include "app/toolkit/ImageButton.h"
#include "app/toolkit/NamedImage.h"
#include "app/toolkit/ProgressBar.h"
#include "app/toolkit/Style.h"
#include "app/toolkit/TitleBar.h"
#include "core/shredder/EraseMethods.h"

namespace mm::app {

namespace {

constexpr int kStartProgress = 10;

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The object name is the key by which button() finds the widget later, so it has to be unique
// within the window.
QPushButton* makeButton(const char* label, const char* name, QWidget* parent) {
    auto* button = new QPushButton(text(label), parent);
    button->setObjectName(name);
    button->setFixedSize(96, 32);
    return button;
}

QLabel* makeText(const QString& shown, QWidget* parent, int size = 14) {
    auto* label = new QLabel(shown, parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(style::regularFont(size));
    return label;
}

}  // namespace

// ModalWindow is constructed before pages_, so body() can already serve as its parent here. The
// pages must be added in the order of the Page enum, because the enum values are cast to stack
// indexes and back: Confirm is 0, Progress 1, Success 2 and Failure 3. showMethod comes last, as
// it writes to the label that buildConfirmPage creates.
ShredProgressWindowController::ShredProgressWindowController(QWidget* parent)
    : ModalWindow("bg_title_bar", 24, {480, 300}, parent), pages_(new QStackedWidget(body())) {
    setObjectName("shredWindow");
    titleBar()->setTitle(text(shreddertexts::kWindowTitle));
    titleBar()->closeButton()->hide();  // the window ends through its own buttons
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(20, 12, 20, 16);
    layout->addWidget(pages_);
    pages_->addWidget(buildConfirmPage());
    pages_->addWidget(buildProgressPage());
    pages_->addWidget(buildEndPage(true));
    pages_->addWidget(buildEndPage(false));
    showMethod();
}

QWidget* ShredProgressWindowController::buildConfirmPage() {
    auto* page = new QWidget(pages_);
    auto* column = new QVBoxLayout(page);
    auto* picture = new QLabel(page);
    picture->setPixmap(namedPixmap(shreddertexts::kPicture));
    picture->setAlignment(Qt::AlignCenter);
    column->addWidget(picture);
    column->addWidget(makeText(text(shreddertexts::kConfirmText), page));
    auto* method = new QHBoxLayout;
    auto* caption = new QLabel(text(shreddertexts::kMethodCaption), page);
    caption->setStyleSheet(style::colorSheet(style::textGrey()));
    methodLabel_ = new QLabel(page);
    methodLabel_->setObjectName("methodLabel");
    chooser_ = new QPushButton(QStringLiteral("▾"), page);
    chooser_->setObjectName("chooserButton");
    chooser_->setFixedSize(28, 24);
    // Filled in when the window loads; the number of erase rounds the window was opened for.
    auto* count = new QLabel(QStringLiteral("1"), page);
    count->setObjectName("countField");
    count->hide();
    method->addStretch();
    method->addWidget(caption);
    method->addWidget(methodLabel_);
    method->addWidget(chooser_);
    method->addWidget(count);
    method->addStretch();
    column->addLayout(method);
    auto* buttons = new QHBoxLayout;
    auto* cancel = makeButton(shreddertexts::kCancelButton, "cancelButton", page);
    auto* proceed = makeButton(shreddertexts::kContinueButton, "continueButton", page);
    cancel->setDefault(true);  // Return must not start an erase by accident
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(proceed);
    column->addLayout(buttons);
    connect(chooser_, &QPushButton::clicked, this, &ShredProgressWindowController::openMenuAction);
    // Cancelling here just closes the window; the delegate is not told, since no run has been
    // started yet.
    connect(cancel, &QPushButton::clicked, this, &ShredProgressWindowController::okButtonAction);
    connect(proceed, &QPushButton::clicked, this, &ShredProgressWindowController::beginToDelete);
    return page;
}

QWidget* ShredProgressWindowController::buildProgressPage() {
    auto* page = new QWidget(pages_);
    auto* column = new QVBoxLayout(page);
    column->addStretch();
    pathLabel_ = new QLabel(page);
    pathLabel_->setObjectName("pathLabel");
    // QLabel would otherwise guess the format, and a file name such as "<b>x</b>" would be
    // rendered as markup instead of shown as it is.
    pathLabel_->setTextFormat(Qt::PlainText);
    pathLabel_->setMinimumWidth(400);
    pathLabel_->setStyleSheet(style::colorSheet(style::textGrey()));
    bar_ = new ProgressBar(page);
    stoppingLabel_ = makeText(text(shreddertexts::kStoppingText), page);
    stoppingLabel_->hide();
    column->addWidget(pathLabel_);
    column->addWidget(bar_);
    column->addWidget(stoppingLabel_);
    column->addStretch();
    auto* buttons = new QHBoxLayout;
    stopButton_ = makeButton(shreddertexts::kStopButton, "stopButton", page);
    buttons->addStretch();
    buttons->addWidget(stopButton_);
    column->addLayout(buttons);
    connect(stopButton_, &QPushButton::clicked, this, &ShredProgressWindowController::stopButtonAction);
    return page;
}

// Builds either end page. The failure page's label alone is kept in a member, because showFailure
// replaces its text, while the success text stays fixed. The two buttons get different object
// names so that button() can tell them apart.
QWidget* ShredProgressWindowController::buildEndPage(bool success) {
    auto* page = new QWidget(pages_);
    auto* column = new QVBoxLayout(page);
    auto* picture = new QLabel(page);
    picture->setPixmap(namedPixmap(shreddertexts::kPicture));
    picture->setAlignment(Qt::AlignCenter);
    column->addWidget(picture);
    auto* label =
        makeText(text(success ? shreddertexts::kSuccessText : shreddertexts::kFailureText), page, 15);
    if (!success) failureLabel_ = label;
    column->addWidget(label);
    auto* buttons = new QHBoxLayout;
    auto* ok = makeButton(shreddertexts::kOkButton, success ? "successOkButton" : "failureOkButton", page);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addStretch();
    column->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &ShredProgressWindowController::okButtonAction);
    return page;
}

// Reads the stored method afresh, so the label follows whatever the popover last saved.
void ShredProgressWindowController::showMethod() {
    const int index = mm::storedEraseMethodIndex();
    methodLabel_->setText(text(mm::kEraseMethods[index].text));
}

// The popover is a separate tool window and would stay open over the progress page, so it is
// closed first. The page and the bar are set before the delegate is called, so that progress
// reported from within that call is not overwritten by the starting value.
void ShredProgressWindowController::beginToDelete() {
    closeMattachedWindow();
    pages_->setCurrentIndex(static_cast<int>(Page::Progress));
    bar_->setValue(kStartProgress);
    pathLabel_->show();
    if (delegate) delegate->doDeleteButtonClick();
}

// Leaves the window open on the progress page; a later call to showSuccess, showFailure or
// okButtonAction ends this state. Disabling the button keeps further clicks from sending the
// cancel request again.
void ShredProgressWindowController::stopButtonAction() {
    pathLabel_->hide();
    bar_->hide();
    stoppingLabel_->show();
    stopButton_->setEnabled(false);
    if (delegate) delegate->cancelShred();
}

void ShredProgressWindowController::okButtonAction() {
    closeMattachedWindow();
    closeWindow();
}

// May still be called after a stop: it updates the bar and the label but does not show them again.
void ShredProgressWindowController::changeProgressValue(int value, const QString& path) {
    bar_->setValue(value);
    // Shortens the middle of the path to fit the label's present width, which keeps the start of
    // the path and the file name readable. The full path goes into the tooltip, where pathText()
    // reads it.
    pathLabel_->setText(pathLabel_->fontMetrics().elidedText(path, Qt::ElideMiddle, pathLabel_->width()));
    pathLabel_->setToolTip(path);
}

void ShredProgressWindowController::showSuccess() {
    pages_->setCurrentIndex(static_cast<int>(Page::Success));
}

void ShredProgressWindowController::showFailure(const QString& shown) {
    failureLabel_->setText(shown);
    pages_->setCurrentIndex(static_cast<int>(Page::Failure));
}

void ShredProgressWindowController::openMenuAction() {
    // A closed popover may still be waiting for deletion, so the pointer alone is not enough and
    // visibility is tested too.
    if (popover_ && popover_->isVisible()) return;
    popover_ = new FormatLTypeViewController(this);
    // Closing also deletes the popover, after which the QPointer becomes null. Each opening
    // therefore builds a new one, which colours the row of the method stored at that time.
    popover_->setAttribute(Qt::WA_DeleteOnClose);
    // Set before showing, so that the popover's clicks, leave events and timer have someone to
    // report to.
    popover_->delegate = this;
    popover_->showAttachedTo(chooser_);
}

void ShredProgressWindowController::closeMattachedWindow() {
    if (popover_) popover_->close();
}

// The argument is ignored because the popover has already stored the choice, and showMethod reads
// it from there.
void ShredProgressWindowController::selectFormatbyType(int) {
    showMethod();
    closeMattachedWindow();
}

// Reached both when the mouse leaves the popover and when its timer runs out without the mouse
// having entered.
void ShredProgressWindowController::mouseEixtView() {
    closeMattachedWindow();
}

ShredProgressWindowController::Page ShredProgressWindowController::page() const {
    return static_cast<Page>(pages_->currentIndex());
}

QString ShredProgressWindowController::methodText() const {
    return methodLabel_->text();
}

QString ShredProgressWindowController::pathText() const {
    return pathLabel_->toolTip();
}

double ShredProgressWindowController::progressValue() const {
    return bar_->value();
}

QString ShredProgressWindowController::failureText() const {
    return failureLabel_->text();
}

// Searches nested children too, and returns null when no button has this name. While a popover
// exists, its rows are found as well, under "0" to "7".
QPushButton* ShredProgressWindowController::button(const char* objectName) const {
    return findChild<QPushButton*>(objectName);
}

}  // namespace mm::app
