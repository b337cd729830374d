/*
 * Asks for a name and type before formatting, using two panels in one body: the confirmation and a
 * busy indicator, with one hidden while the other shows. setName fills the fields, the type menu
 * may replace the type text, and okButtonAction switches panels and hands both texts to the
 * delegate. The window does not close itself after confirming, so that is left to its user.
 */
#include "app/disks/MakeSureFormatViewController.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/disks/Texts.h"
#include "app/toolkit/Style.h"
#include "app/toolkit/TitleBar.h"
#include "core/disks/DiskOperations.h"

namespace mm::app {

MakeSureFormatViewController::MakeSureFormatViewController(MakeSureFormatVCDelegate* delegate, QWidget* parent)
    : ModalWindow("bg_title_bar", 24, {440, 250}, parent),
      delegate_(delegate),
      confirmation_(new QWidget(body())),
      progress_(new QWidget(body())),
      heading_(new QLabel),
      warning_(new QLabel),
      nameField_(new QLineEdit),
      typeField_(new QLabel),
      typeButton_(new QPushButton(QStringLiteral("▾"))) {
    titleBar()->setTitle(QString::fromUtf8(diskstexts::kFormat));
    auto* outer = new QVBoxLayout(body());
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(confirmation_);
    outer->addWidget(progress_);

    auto* column = new QVBoxLayout(confirmation_);
    column->setContentsMargins(24, 12, 24, 14);
    heading_->setFont(style::boldFont(15));
    warning_->setWordWrap(true);
    warning_->setFont(style::regularFont(12));
    warning_->setStyleSheet(style::colorSheet(style::textGrey()));
    column->addWidget(heading_);
    column->addWidget(warning_);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QString::fromUtf8(diskstexts::kFormatNameLabel)), 0, 0);
    grid->addWidget(nameField_, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QString::fromUtf8(diskstexts::kFormatTypeLabel)), 1, 0);
    typeField_->setAutoFillBackground(true);
    typeField_->setMinimumHeight(24);
    grid->addWidget(typeField_, 1, 1);
    typeButton_->setFixedWidth(28);
    grid->addWidget(typeButton_, 1, 2);
    column->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(QString::fromUtf8(diskstexts::kCancel));
    auto* ok = new QPushButton(QString::fromUtf8(diskstexts::kFormat));
    cancel->setDefault(true);  // Return never erases by accident
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    column->addStretch();
    column->addLayout(buttons);

    auto* spinning = new QVBoxLayout(progress_);
    auto* indicator = new QProgressBar;
    indicator->setRange(0, 0);  // busy: it spins until the erase returns
    auto* formatting = new QLabel(QString::fromUtf8(diskstexts::kFormatting));
    formatting->setAlignment(Qt::AlignCenter);
    spinning->addStretch();
    spinning->addWidget(formatting);
    spinning->addWidget(indicator);
    spinning->addStretch();
    progress_->hide();

    // Read-only blocks typing only; setName can still fill the field before the window is shown.
    nameField_->setReadOnly(true);  // editable once the window is on screen
    connect(ok, &QPushButton::clicked, this, &MakeSureFormatViewController::okButtonAction);
    connect(cancel, &QPushButton::clicked, this, &MakeSureFormatViewController::noButtonAction);
    connect(typeButton_, &QPushButton::clicked, this, &MakeSureFormatViewController::openMenuAction);
}

// Call before showing, since it supplies all the texts. The type is matched without regard to
// case, so "APFS" and "apfs" both grey the field and hide the menu button, leaving the given type
// as the one passed on. "ExFAT" keeps the button usable.
void MakeSureFormatViewController::setName(const QString& name, const QString& type) {
    heading_->setText(QString::fromUtf8(diskstexts::kFormatHeading).arg(name));
    warning_->setText(QString::fromUtf8(diskstexts::kFormatWarning).arg(name));
    nameField_->setText(name);
    typeField_->setText(type);
    const bool apfs = type.toLower().contains("apfs");
    typeField_->setStyleSheet(apfs ? "background: #7f7f7f; color: #333; padding-left: 6px;"
                                   : "background: white; color: #333; padding-left: 6px; border: 1px solid #ddd;");
    typeButton_->setVisible(!apfs);
    typeButton_->setEnabled(!apfs);
}

QString MakeSureFormatViewController::typeText() const {
    return typeField_->text();
}

QString MakeSureFormatViewController::headingText() const {
    return heading_->text();
}

// Tests the panel's own hidden flag rather than its visibility on screen, so the answer holds even
// when the window itself is not shown.
bool MakeSureFormatViewController::showsProgress() const {
    return !progress_->isHidden();
}

void MakeSureFormatViewController::showEvent(QShowEvent* event) {
    ModalWindow::showEvent(event);
    nameField_->setReadOnly(false);
}

// The menu goes first so that it cannot change the type once formatting is requested. The panels
// are swapped before the delegate is called, so the indicator is already in place when its work
// begins. The type travels as the displayed text, not as an index.
void MakeSureFormatViewController::okButtonAction() {
    closeMattachedWindow();
    confirmation_->hide();
    progress_->show();
    if (delegate_) delegate_->makeSureToFormatSelectVolumeWithName(nameField_->text(), typeField_->text());
}

void MakeSureFormatViewController::openMenuAction() {
    // The menu deletes itself on closing and the QPointer then turns null, which lets the next
    // click open a new one.
    if (menu_) return;  // at most one at a time
    menu_ = new FormatTypeViewController(this, this);
    menu_->showBelow(typeField_);
}

// An index outside the list, such as -1, leaves the current type unchanged. The menu builds its
// rows from the same array, so its indexes match.
void MakeSureFormatViewController::selectFormatbyType(int index) {
    if (index < 0 || index >= static_cast<int>(std::size(mm::kFormatTypes))) return;
    typeField_->setText(QString::fromUtf8(mm::kFormatTypes[index]));
}

// Does nothing when no menu is open. Closing only schedules the deletion, so menu_ may stay set
// until the event loop runs.
void MakeSureFormatViewController::closeMattachedWindow() {
    if (menu_) menu_->close();
}

}  // namespace mm::app
