/*
 * Turns the rows AppList currently shows into table cells and paints the name cell itself. The
 * model keeps no copy of the rows: each call reads list_.showListArr() afresh, so the list is
 * changed first and reload(), appended() or sizeChanged() then tells the view. Sizes go round a
 * longer way: data() calls sizeNeeded, and the owner of the model calls sizeChanged() once the
 * record is filled. AppNameDelegate gets the icon, name and bundle identifier of its cell through
 * the roles of data().
 */
#include "app/uninstall/AppTableModel.h"

#include <sys/stat.h>

#include <QApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QPainter>

#include "app/toolkit/CheckBoxCell.h"
#include "app/toolkit/NamedImage.h"
#include "app/toolkit/Style.h"
#include "app/toolkit/Texts.h"
#include "app/uninstall/Texts.h"

namespace mm::app {

namespace {

constexpr int kIconSize = 32;

// The icon of the path; a name that is not UTF-8 names no file Qt can look at, so it gets its kind's.
QIcon pathIcon(const std::string& path) {
    // Built on the first call and reused by later ones.
    static const QFileIconProvider icons;
    const QFileInfo info(pathText(path));
    if (info.exists()) return icons.icon(info);
    struct stat st {};
    // lstat does not follow links, so a dangling link, which exists() reports as missing, gets the
    // file icon. So does a path that lstat cannot read.
    const bool folder = ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    return icons.icon(folder ? QFileIconProvider::Folder : QFileIconProvider::File);
}

}  // namespace

AppTableModel::AppTableModel(mm::AppList& list, QObject* parent) : QAbstractTableModel(parent), list_(list) {}

int AppTableModel::rowCount(const QModelIndex& parent) const {
    // A table has no child rows, so a valid parent has none.
    return parent.isValid() ? 0 : static_cast<int>(list_.showListArr().size());
}

int AppTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant AppTableModel::data(const QModelIndex& index, int role) const {
    // A view may still hold an index from before the list shrank; the row is checked against the
    // current count before it is used as a subscript.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const AMAppItemRef& item = list_.showListArr()[static_cast<size_t>(index.row())];
    switch (index.column()) {
        case kCheckBoxColumn:
            if (role == Qt::DecorationRole)
                return namedPixmap(list_.isTicked(item) ? kCheckBoxChecked : kCheckBoxUnselected);
            break;
        case kNameColumn:
            if (role == Qt::DisplayRole) return toQString(item->name);
            if (role == kSecondaryTextRole) return item->bundleID ? toQString(*item->bundleID) : QString();
            if (role == Qt::DecorationRole) return pathIcon(item->path);
            if (role == Qt::ToolTipRole) return pathText(item->path);
            break;
        case kVersionColumn:
            if (role == Qt::DisplayRole) return toQString(item->bundleVersion.value_or(""));
            break;
        case kSizeColumn:
            if (role == Qt::DisplayRole) {
                // The call does not wait for a result: the line below returns what the record
                // holds now, and sizeChanged() redraws the cell later. If the cell is painted
                // again while needsSize() still holds, the size is asked for again.
                if (mm::AppList::needsSize(*item) && sizeNeeded) sizeNeeded(item);
                return toQString(item->size);
            }
            break;
        case kSystemColumn:
            if (role == Qt::DisplayRole) return toQString(item->isSystemAppStr);
            break;
        case kBundleIdColumn:
            if (role == Qt::DisplayRole) return toQString(item->bundleID.value_or(""));
            break;
        case kUninstallColumn:
            if (role == Qt::DecorationRole)
                return namedPixmap(index.row() == pressedRow_ ? uninstalltexts::kUninstallCellHoverImage
                                                              : uninstalltexts::kUninstallCellImage);
            break;
        default:
            break;
    }
    // Reached by roles that the column's case did not answer. The name column is left out of the
    // centring, as AppNameDelegate places its own text.
    if (role == Qt::ForegroundRole) return style::textGrey();
    if (role == Qt::TextAlignmentRole && index.column() != kNameColumn)
        return QVariant::fromValue(Qt::AlignCenter);
    return {};
}

QVariant AppTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The range check also guards the subscript below, so kColumnTitles needs one entry per
    // AppColumn. The name column's entry there is empty, because its title comes from the list and
    // can change.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumnCount)
        return {};
    if (section == kNameColumn) return toQString(list_.headerTitle());
    return QString::fromUtf8(uninstalltexts::kColumnTitles[section]);
}

Qt::ItemFlags AppTableModel::flags(const QModelIndex& index) const {
    // Rows are chosen, never edited; columns are not selectable on their own.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void AppTableModel::reload() {
    // Nothing happens between the two calls because the list has already changed; the reset makes
    // the view drop its indexes and read everything again.
    beginResetModel();
    endResetModel();
}

void AppTableModel::appended(int previousCount) {
    const int now = rowCount();
    // Fewer rows than before cannot be an append, so the whole table is read again. With 5 rows
    // before and 7 now, rows 5 to 6 are announced, both ends included.
    if (now < previousCount) return reload();
    if (now == previousCount) return;
    beginInsertRows({}, previousCount, now - 1);
    endInsertRows();
}

void AppTableModel::sizeChanged(const AMAppItemRef& item) {
    const int row = list_.rowOf(item);
    // The record is not among the rows shown. Nothing is lost: its size is read from the record
    // whenever it is shown.
    if (row < 0) return;
    const QModelIndex cell = index(row, kSizeColumn);
    emit dataChanged(cell, cell, {Qt::DisplayRole});
}

void AppTableModel::setPressedRow(int row) {
    const int previous = pressedRow_;
    pressedRow_ = row;
    // Both the row that loses the pressed picture and the one that gains it are redrawn. Going
    // from 3 to -1 redraws row 3 alone; a previous row beyond the end of a shortened list is
    // skipped.
    for (int r : {previous, row}) {
        if (r >= 0 && r < rowCount())
            emit dataChanged(index(r, kUninstallColumn), index(r, kUninstallColumn));
    }
}

void AppTableModel::headerTitleChanged() {
    emit headerDataChanged(Qt::Horizontal, kNameColumn, kNameColumn);
}

void AppNameDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    QStyleOptionViewItem base = option;
    initStyleOption(&base, index);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &base, painter, widget);  // background, selection
    painter->save();
    const QRect r = option.rect.adjusted(8, 0, -4, 0);
    const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
    // Centres the icon vertically: in a cell 48 high starting at 0, center().y() is 23, so the
    // icon covers 7 to 38.
    icon.paint(painter, QRect(r.left(), r.center().y() - kIconSize / 2, kIconSize, kIconSize));
    const QRect text = r.adjusted(kIconSize + 8, 0, 0, 0);
    const QString secondary = index.data(AppTableModel::kSecondaryTextRole).toString();
    QFont primaryFont = option.font;
    primaryFont.setPointSize(12);
    painter->setFont(primaryFont);
    painter->setPen(QColor(51, 51, 51));
    const QFontMetrics metrics(primaryFont);
    const QString name =
        metrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, text.width());
    if (secondary.isEmpty()) {
        painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft, name);
    } else {
        // The name sits at the bottom of the upper half and the identifier at the top of the lower
        // half. At a height of 48 the name's box ends at 23 and the identifier's begins at 26.
        painter->drawText(text.adjusted(0, 4, 0, -text.height() / 2), Qt::AlignBottom | Qt::AlignLeft, name);
        QFont small = option.font;
        small.setPointSize(10);
        painter->setFont(small);
        painter->setPen(style::textGrey());
        // Elided in the middle, so both the start and the end of a long identifier stay readable.
        painter->drawText(text.adjusted(0, text.height() / 2 + 2, 0, 0), Qt::AlignTop | Qt::AlignLeft,
                          QFontMetrics(small).elidedText(secondary, Qt::ElideMiddle, text.width()));
    }
    painter->restore();
}

QSize AppNameDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), 48);
}

}  // namespace mm::app
