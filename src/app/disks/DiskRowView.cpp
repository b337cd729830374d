/*
 * Lays out one row in one of two forms, picked by the constructor: a header with a single label,
 * or a volume with an icon, three texts and, when a button set is passed, a second line of
 * actions. The texts and buttons are fixed at construction, so a change is shown by building a new
 * row. A click only emits actionChosen; the disk work is left to the receiver.
 */
#include "app/disks/DiskRowView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/disks/Texts.h"
#include "app/toolkit/NamedImage.h"
#include "app/toolkit/Style.h"

namespace mm::app {

namespace {

QString orUnknown(const std::string& text) {
    return text.empty() ? QString::fromUtf8(diskstexts::kUnknown) : QString::fromStdString(text);
}

}  // namespace

// A header leaves the label pointers and the button slots null, which is why the text accessors
// below test before they read.
DiskRowView::DiskRowView(const QString& header, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 16, 0);
    auto* type = new QLabel(header);
    type->setObjectName("Type");
    type->setFont(style::boldFont(13));
    type->setStyleSheet(style::colorSheet(style::textGrey()));
    row->addWidget(type);
    row->addStretch();
}

DiskRowView::DiskRowView(const mm::VolumeObj& v, const mm::RowButtons* buttons, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 4, 16, 4);
    column->setSpacing(2);
    auto* line = new QHBoxLayout;
    // The order decides: an ejectable volume gets ic_disk_out even if it is mounted at "/"; only
    // then does "/" select ic_disk_os, and the rest get ic_disk.
    iconName_ = v.bCanEject ? "ic_disk_out" : v.volumeMountPoint == "/" ? "ic_disk_os" : "ic_disk";
    auto* icon = new QLabel;
    icon->setPixmap(namedPixmap(iconName_));
    icon->setFixedSize(36, 36);
    icon->setScaledContents(true);
    line->addWidget(icon);
    name_ = new QLabel(orUnknown(v.volumeName));
    name_->setObjectName("name");
    // The column width is fixed further down, so a long name can be cut off; the tooltip still
    // gives it in full.
    name_->setToolTip(name_->text());
    name_->setFont(style::regularFont(14));
    type_ = new QLabel(orUnknown(v.diskType));
    type_->setObjectName("type");
    type_->setToolTip(type_->text());
    type_->setFont(style::regularFont(12));
    type_->setStyleSheet(style::colorSheet(style::textGrey()));
    size_ = new QLabel;
    size_->setObjectName("size");
    // Rich text is needed for the span, so both sizes are escaped before they go in. They are
    // passed to one arg() call, which fills %1 and %2 in a single pass and does not search the
    // inserted text for markers.
    size_->setTextFormat(Qt::RichText);
    // Free first, in the 13-point font.
    size_->setText(QStringLiteral("<span style='font-size:13pt'>%1</span> / %2")
                       .arg(QString::fromStdString(v.volumeFreeSize).toHtmlEscaped(),
                            QString::fromStdString(v.volumeTotalSize).toHtmlEscaped()));
    size_->setFont(style::regularFont(12));
    // Fixed columns, so that the rows line up whatever their texts.
    name_->setFixedWidth(240);
    type_->setFixedWidth(170);
    line->addWidget(name_);
    line->addWidget(type_);
    line->addWidget(size_);
    line->addStretch();
    column->addLayout(line);
    if (!buttons) return;

    auto* actions = new QHBoxLayout;
    actions->setContentsMargins(40, 0, 0, 0);
    // The entries stand in left-to-right screen order. The id becomes the object name by which a
    // button can be found.
    const struct {
        RowAction action;
        const char* id;
        QString title;
        bool enabled;
    } rowButtons[] = {
        {RowAction::Rename, "rename", QString::fromUtf8(diskstexts::kRename), buttons->rename},
        {RowAction::Format, "format", QString::fromUtf8(diskstexts::kFormat), buttons->format},
        {RowAction::Eject, "eject", QString::fromUtf8(diskstexts::kEject), buttons->eject},
        {RowAction::Open, "open", QString::fromUtf8(diskstexts::kOpen), buttons->open},
        {RowAction::Mount, "mount",
         QString::fromUtf8(buttons->mountShowsUnmount ? diskstexts::kUnmount : diskstexts::kMount),
         buttons->mount},
        {RowAction::FirstAid, "firstaid", QString::fromUtf8(diskstexts::kFirstAid), buttons->firstAid},
    };
    for (const auto& s : rowButtons) {
        auto* b = new QPushButton(s.title);
        b->setObjectName(s.id);
        b->setFont(style::regularFont(12));
        b->setEnabled(s.enabled);
        b->setCursor(Qt::PointingHandCursor);
        // The action is copied into the lambda, because s refers to a local array that is gone
        // when the click comes.
        connect(b, &QPushButton::clicked, this, [this, a = s.action] { emit actionChosen(a); });
        actions->addWidget(b);
        // The enum value is the slot: Rename is 0, Open 3, FirstAid 5. A seventh action would need
        // a larger buttons_ array.
        buttons_[static_cast<int>(s.action)] = b;
    }
    actions->addStretch();
    column->addLayout(actions);
}

// Null for a header and for a volume row built without buttons.
QPushButton* DiskRowView::button(RowAction action) const {
    return buttons_[static_cast<int>(action)];
}
QString DiskRowView::nameText() const {
    return name_ ? name_->text() : QString();
}
QString DiskRowView::typeText() const {
    return type_ ? type_->text() : QString();
}
QString DiskRowView::sizeText() const {
    return size_ ? size_->text() : QString();
}

}  // namespace mm::app
