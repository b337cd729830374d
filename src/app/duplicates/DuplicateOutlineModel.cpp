/*
 * Presents one result tree to a Qt view: top rows are groups, their children are copies. Each
 * index carries the raw node pointer, from which data reads the text, icon or check-box picture at
 * the moment of drawing, so nothing but icons is cached. The model does not notice changes by
 * itself: whoever alters marks calls marksChanged, and whoever alters the shape of the tree calls
 * treeChanged or setRoot.
 */
#include "app/duplicates/DuplicateOutlineModel.h"

#include <QDateTime>
#include <QFileIconProvider>
#include <QFileInfo>

#include "app/duplicates/DuplicateLabels.h"
#include "app/duplicates/Texts.h"
#include "app/toolkit/CheckBoxCell.h"
#include "app/toolkit/NamedImage.h"
#include "core/common/CommUti.h"

namespace mm::app {

// The identifiers stand in the order of the Column enum, so a new column needs an entry at the
// same position. A column out of range gives an empty string.
const char* DuplicateOutlineModel::columnIdentifier(int column) {
    static const char* const kIds[] = {"Checkbox", "NameColumn", "allSelectNum", "FileSize", "ModifyDate"};
    return column >= 0 && column < ColumnCount ? kIds[column] : "";
}

// Only a group can be half marked; a copy with any value other than 1 is drawn unselected.
const char* checkBoxPictureFor(const SimpleNodeData& data) {
    if (data.selectNum == 1) return kCheckBoxChecked;
    if (data.selectNum == 2 && data.isGroup()) return kCheckBoxHalfChecked;
    return kCheckBoxUnselected;
}

DuplicateOutlineModel::DuplicateOutlineModel(QObject* parent) : QAbstractItemModel(parent) {}

// The reset makes the view drop every index into the old tree. Call this with nullptr before that
// tree is destroyed, since indexes and m_root are plain pointers.
void DuplicateOutlineModel::setRoot(TreeNode* root) {
    beginResetModel();
    m_root = root;
    endResetModel();
}

void DuplicateOutlineModel::marksChanged() {
    if (m_root == nullptr || m_root->numberOfChildren() == 0) return;
    for (int row = 0; row < m_root->numberOfChildren(); ++row) {
        const QModelIndex group = index(row, 0);
        emit dataChanged(group, index(row, ColumnCount - 1));
        const int copies = rowCount(group);
        // A group without copies is skipped, as its last row would be -1 and the signal would
        // carry invalid indexes.
        if (copies > 0) emit dataChanged(index(0, 0, group), index(copies - 1, ColumnCount - 1, group));
    }
}

// Runs after the tree has already changed. Rows may have moved or gone, so a full reset is
// announced instead of single row moves.
void DuplicateOutlineModel::treeChanged() {
    beginResetModel();
    endResetModel();
}

TreeNode* DuplicateOutlineModel::nodeAt(const QModelIndex& index) const {
    return index.isValid() ? static_cast<TreeNode*>(index.internalPointer()) : nullptr;
}

// A group's row is looked up in the root shown here, a copy's row in its group. A node that is not
// found there gives an invalid index, for example a group that belongs to another category.
QModelIndex DuplicateOutlineModel::indexOfNode(TreeNode* node, int column) const {
    if (node == nullptr || m_root == nullptr) return {};
    if (nodeDataOf(*node).isGroup()) {
        const int row = m_root->indexOfChild(node);
        return row < 0 ? QModelIndex() : createIndex(row, column, node);
    }
    TreeNode* group = node->nodeParent();
    const int row = group == nullptr ? -1 : group->indexOfChild(node);
    return row < 0 ? QModelIndex() : createIndex(row, column, node);
}

QModelIndex DuplicateOutlineModel::index(int row, int column, const QModelIndex& parent) const {
    if (m_root == nullptr || row < 0 || column < 0 || column >= ColumnCount) return {};
    TreeNode* owner = parent.isValid() ? nodeAt(parent) : m_root;
    // Rejecting rows past the end also covers copies, provided they have no children of their own.
    if (owner == nullptr || row >= owner->numberOfChildren()) return {};
    return createIndex(row, column, owner->childAtIndex(static_cast<size_t>(row)).get());
}

QModelIndex DuplicateOutlineModel::parent(const QModelIndex& child) const {
    TreeNode* node = nodeAt(child);
    if (node == nullptr || nodeDataOf(*node).isGroup()) return {};
    // A group may stand in two roots; its row is taken from the root shown here.
    return indexOfNode(node->nodeParent());
}

int DuplicateOutlineModel::rowCount(const QModelIndex& parent) const {
    if (m_root == nullptr) return 0;
    if (!parent.isValid()) return m_root->numberOfChildren();
    // By Qt's convention for trees only the first column has children; otherwise a group's copies
    // would be repeated under each of its cells.
    if (parent.column() != 0) return 0;
    TreeNode* node = nodeAt(parent);
    return node != nullptr && nodeDataOf(*node).isGroup() ? node->numberOfChildren() : 0;
}

QIcon DuplicateOutlineModel::iconFor(const ImageRef& icon) const {
    static QFileIconProvider provider;
    const QString value = QString::fromStdString(icon.value);
    if (icon.kind == ImageRef::Kind::FileTypeIcon) {
        // Bundles are folders on this desktop.
        if (value.compare("APP", Qt::CaseInsensitive) == 0) return provider.icon(QFileIconProvider::Folder);
        return provider.icon(QFileIconProvider::File);
    }
    if (icon.kind != ImageRef::Kind::FileIcon) return {};
    // One icon per kind of file keeps a list of thousands of copies quick to draw.
    const QFileInfo info(value);
    // A suffix cannot contain a slash, so "/" is a key that only folders use. Files without a
    // suffix share the empty key. The icon fetched for the first file of a kind then serves all
    // later ones.
    const QString key = info.isDir() ? QStringLiteral("/") : info.suffix().toLower();
    auto found = m_icons.find(key);
    if (found == m_icons.end()) found = m_icons.insert(key, provider.icon(info));
    return *found;
}

// Answers per column and role; whatever is not handled ends in an empty QVariant, which tells the
// view to use its default. The tooltip is the same for all columns, so a name cut short in its
// cell can be read in full anywhere on the row.
QVariant DuplicateOutlineModel::data(const QModelIndex& index, int role) const {
    TreeNode* node = nodeAt(index);
    if (node == nullptr) return {};
    const SimpleNodeData& item = nodeDataOf(*node);
    const QString name = QString::fromUtf8(item.name.data(), static_cast<qsizetype>(item.name.size()));
    if (role == Qt::ToolTipRole) return name;
    switch (index.column()) {
        case CheckboxColumn:
            if (role == Qt::DecorationRole) {
                // The box is a picture and not an editable check state. Clicks on it are therefore
                // handled by the view's owner and not by setData.
                return namedIcon(QString::fromLatin1(checkBoxPictureFor(item))).pixmap(QSize(18, 18));
            }
            break;
        case NameColumn:
            if (role == Qt::DisplayRole) return name;
            if (role == Qt::DecorationRole) return iconFor(item.iconRep);
            break;
        case SelectNumColumn:
            if (role == Qt::DisplayRole && item.isGroup())
                return QString::fromStdString(item.showSelectNumStr);
            break;
        case SizeColumn:
            if (role == Qt::DisplayRole)
                return QString::fromStdString(CommUti::convertVolSpace(item.fileSize));
            break;
        case DateColumn:
            // Groups and copies without a known date leave the cell blank.
            if (role == Qt::DisplayRole && item.isLeaf && item.ModificationDate) {
                const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                    item.ModificationDate->time_since_epoch());
                return modificationDateText(QDateTime::fromMSecsSinceEpoch(ms.count()));
            }
            break;
        default:
            break;
    }
    return {};
}

QVariant DuplicateOutlineModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case NameColumn:
            return QString::fromUtf8(duplicatetexts::kColumnName);
        case SelectNumColumn:
            return QString::fromUtf8(duplicatetexts::kColumnCount);
        case SizeColumn:
            return QString::fromUtf8(duplicatetexts::kColumnSize);
        case DateColumn:
            return QString::fromUtf8(duplicatetexts::kColumnDate);
        // The check-box column lands here and gets no caption, which leaves room for the box that
        // the screen places over the header.
        default:
            return {};
    }
}

}  // namespace mm::app
