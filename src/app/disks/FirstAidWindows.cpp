/*
 * Builds three small dialogs on one pattern: the constructor lays widgets into the window's body
 * and wires the buttons, and a push button that reports to the delegate closes the window first.
 * The first two windows show a single text, while the third is fed from outside through
 * changeShowOutPut and setProgressValue and unlocks its button at 100. The delegates are plain
 * pointers that are not owned here and may be null, in which case nobody is told.
 */
#include "app/disks/FirstAidWindows.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/disks/Texts.h"
#include "app/toolkit/ProgressBar.h"
#include "app/toolkit/Style.h"
#include "app/toolkit/TitleBar.h"

namespace mm::app {

namespace {
// The label starts without a parent; adding it to a layout installed on the window's body gives it
// one, and with it an owner.
QLabel* centredLabel(const QString& text, int points) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(style::regularFont(points));
    return label;
}
}  // namespace

FormatEndViewController::FormatEndViewController(const QString& message, FormatEndVCDelegate* delegate,
                                                 QWidget* parent)
    : ModalWindow("bg_title_bar", 24, {340, 150}, parent), delegate_(delegate), message_(centredLabel(message, 13)) {
    titleBar()->setTitle(QString::fromUtf8(diskstexts::kFormat));
    auto* column = new QVBoxLayout(body());
    column->setContentsMargins(20, 12, 20, 14);
    column->addWidget(message_);
    auto* ok = new QPushButton(QString::fromUtf8(diskstexts::kOk));
    ok->setDefault(true);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    column->addLayout(row);
    // The lambda drops the button's checked flag and calls this class's closeWindow(bool), which
    // hides the base version of the same name.
    connect(ok, &QPushButton::clicked, this, [this] { closeWindow(true); });
    connect(titleBar(), &TitleBar::closeClicked, this, [this] {
        if (delegate_) delegate_->formatEndClosed();
    });
}

QString FormatEndViewController::messageText() const {
    return message_->text();
}

// The flag is ignored. The base class closes the window first, so formatEndClosed() runs with the
// message already closed.
void FormatEndViewController::closeWindow(bool) {
    ModalWindow::closeWindow();
    if (delegate_) delegate_->formatEndClosed();
}

FristAidViewController::FristAidViewController(FristAidVCDelegate* delegate, QWidget* parent)
    : ModalWindow("bg_title_bar", 24, {380, 150}, parent), delegate_(delegate), question_(centredLabel({}, 14)) {
    titleBar()->setTitle(QString::fromUtf8(diskstexts::kFirstAidTitle));
    auto* column = new QVBoxLayout(body());
    column->setContentsMargins(20, 12, 20, 14);
    column->addWidget(question_);
    auto* cancel = new QPushButton(QString::fromUtf8(diskstexts::kCancel));
    auto* verify = new QPushButton(QString::fromUtf8(diskstexts::kVerify));
    auto* run = new QPushButton(QString::fromUtf8(diskstexts::kRun));
    // Return therefore cancels, and neither a check nor a repair starts by a stray key. Cancelling
    // goes straight to the base closeWindow, so the delegate hears nothing.
    cancel->setDefault(true);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(cancel);
    row->addWidget(verify);
    row->addWidget(run);
    column->addLayout(row);
    connect(cancel, &QPushButton::clicked, this, &ModalWindow::closeWindow);
    connect(verify, &QPushButton::clicked, this, &FristAidViewController::checkButAction);
    connect(run, &QPushButton::clicked, this, &FristAidViewController::repaireButAction);
}

// The question is blank until this is called, so call it before showing the window. Each call
// fills the text template afresh, so a second name replaces the first.
void FristAidViewController::changeAidDiskName(const QString& name) {
    question_->setText(QString::fromUtf8(diskstexts::kFirstAidQuestion).arg(name));
}

QString FristAidViewController::questionText() const {
    return question_->text();
}

void FristAidViewController::checkButAction() {
    closeWindow();
    if (delegate_) delegate_->checkDiskAction();
}

void FristAidViewController::repaireButAction() {
    closeWindow();
    if (delegate_) delegate_->repairDiskAction();
}

ShowAidViewControllrt::ShowAidViewControllrt(ShowAidVCDelegate* delegate, QWidget* parent)
    : ModalWindow("bg_title_bar", 24, {520, 400}, parent),
      delegate_(delegate),
      table_(new QListWidget),
      bar_(new ProgressBar),
      complete_(new QPushButton(QString::fromUtf8(diskstexts::kDone))) {
    titleBar()->setTitle(QString::fromUtf8(diskstexts::kFirstAidTitle));
    auto* column = new QVBoxLayout(body());
    column->setContentsMargins(16, 10, 16, 12);
    table_->setWordWrap(true);
    table_->setFont(style::regularFont(12));
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setFocusPolicy(Qt::NoFocus);
    column->addWidget(table_);
    column->addWidget(bar_);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(complete_);
    column->addLayout(row);
    // Stays disabled until setProgressValue sees 100 or more.
    complete_->setEnabled(false);
    connect(complete_, &QPushButton::clicked, this, &ShowAidViewControllrt::completeButAction);
}

// Measures in the same font and 450 width that the rows use, so the two must change together. A
// measured 15 becomes 20, 32 becomes 36, and exactly 30 stays 30.
int ShowAidViewControllrt::rowHeightFor(const QString& text) {
    const QFontMetrics metrics(style::regularFont(12));
    int height = metrics.boundingRect(QRect(0, 0, 450, 100000), Qt::TextWordWrap, text).height();
    height = std::max(height, 20);
    if (height > 30 && height < 36) height = 36;
    return height;
}

// Removes one trailing newline at most, so "a\n\n" keeps a line break and an empty chunk still
// adds a row. The item adds itself to the table, which owns it, and the list of strings grows in
// step with the rows.
void ShowAidViewControllrt::changeShowOutPut(const QString& chunk) {
    QString text = chunk;
    if (text.endsWith('\n')) text.chop(1);
    allShowStrArr_.append(text);
    auto* item = new QListWidgetItem(text, table_);
    item->setSizeHint(QSize(450, rowHeightFor(text)));
    table_->scrollToBottom();
}

// Reaching 100 enables the button for good: a later, lower value moves the bar back but does not
// disable it.
void ShowAidViewControllrt::setProgressValue(double value) {
    bar_->setValue(value);
    if (value >= 100) complete_->setEnabled(true);
}

double ShowAidViewControllrt::progressValue() const {
    return bar_->value();
}

bool ShowAidViewControllrt::canComplete() const {
    return complete_->isEnabled();
}

void ShowAidViewControllrt::completeButAction() {
    closeWindow();
    if (delegate_) delegate_->closeShowAidWindow();
}

}  // namespace mm::app
