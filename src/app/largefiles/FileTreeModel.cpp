/*
 * Presents the scan tree to a view by wrapping each FileNode pointer in a model index, so an index
 * leads straight back to its node. Going down, rowCount() and index() ask levelOf() for the
 * controller's ordered list; going up, parent() needs a row number and gets it from rowOf(), which
 * caches rows in rows_. That cache is true for one ordering, so redraw() and resetTree() both
 * empty it. Cell contents are read from the node on each data() call, which is why a plain repaint
 * shows new sizes and marks.
 */
#include "app/largefiles/FileTreeModel.h"

#include <QApplication>
#include <QFileIconProvider>
#include <QStyle>

#include "app/largefiles/Texts.h"
#include "app/toolkit/CheckBoxCell.h"
#include "app/toolkit/NamedImage.h"
#include "core/common/CommUti.h"

namespace mm::app {

namespace {

// The length test must come first: with text "app" and tail ".app" the subtraction 3 - 4 would
// wrap around and substr() would throw.
bool endsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

QString fromBytes(const std::string& bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<int>(bytes.size()));
}

}  // namespace

FileTreeModel::FileTreeModel(mm::Controller& controller, QObject* parent)
    : QAbstractItemModel(parent), controller_(controller) {}

// Bundles are told by an exact, case-sensitive name ending. levelOf() and hasChildren() both ask
// here, so the expand arrow and the row count follow the same rule, and a folder without children
// gets no arrow.
bool FileTreeModel::isExpandable(const FileNode& node) {
    if (!node.isDirectory() || endsWith(node.name(), ".app") || endsWith(node.name(), ".framework"))
        return false;
    return node.hasChildren();
}

// State 1 is checked and 2 is half checked; 0 and any other value show the unselected box. The
// empty result for a system file also makes the screen ignore clicks on that cell.
QString FileTreeModel::checkBoxImage(const FileNode& node) {
    if (node.isSystemFile()) return {};
    switch (node.state) {
        case 1:
            return kCheckBoxChecked;
        case 2:
            return kCheckBoxHalfChecked;
        default:
            return kCheckBoxUnselected;
    }
}

// Climbs from the node towards the top, because a node inside a removed folder is gone even if it
// is not detached itself. The top node's own flag is not looked at, and null counts as not gone.
bool FileTreeModel::isGone(const FileNode* node) {
    for (; node && !node->isTop(); node = node->parentLink()) {
        if (node->isDetached()) return true;
    }
    return false;
}

bool FileTreeModel::redraw() {
    // Nothing moved (a paused or finished scan, a click on a box): a repaint is enough, and a view of
    // many thousand open rows need not lay them all out again.
    if (!controller_.eumeRoot() || !controller_.isOrderChanged()) return false;
    emit layoutAboutToBeChanged();
    // Read after the signal, so that persistent indexes its receivers create in response are
    // included.
    const QModelIndexList before = persistentIndexList();
    const bool moved = controller_.refreshOrder();
    // Cached rows describe the old order; they must go after refreshOrder() and before rowOf() is
    // asked for new ones.
    rows_.clear();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before) {
        FileNode* node = nodeOf(index);
        // Both lists must match entry by entry. A node that went from row 4 to row 0 gets an index
        // with row 0 and the same pointer; a removed node gets an invalid index, which makes the
        // view drop it.
        after.push_back(isGone(node) ? QModelIndex() : createIndex(rowOf(node), index.column(), node));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged();
    return moved;
}

void FileTreeModel::resetTree() {
    beginResetModel();
    rows_.clear();
    endResetModel();
}

// Null stands for "no rows": there is no tree, or the node does not open. Otherwise the result
// points at the controller's own list, not a copy, so it should not be kept across a reorder.
const std::vector<FileNode*>* FileTreeModel::levelOf(const QModelIndex& parent) const {
    if (!controller_.eumeRoot()) return nullptr;
    if (!parent.isValid()) return &controller_.aRootArr();
    FileNode* folder = nodeOf(parent);
    if (!isExpandable(*folder)) return nullptr;
    return &controller_.childrenOf(folder);
}

// The first question about a level walks all of it, later ones are a single lookup. A node not
// found in its level answers row 0.
int FileTreeModel::rowOf(FileNode* node) const {
    if (auto it = rows_.find(node); it != rows_.end()) return it->second;
    // Learn the whole level at once: the view asks for the parents of many rows of it.
    FileNode* father = node->father();
    const auto& level = father ? controller_.childrenOf(father) : controller_.aRootArr();
    for (size_t i = 0; i < level.size(); ++i) rows_[level[i]] = static_cast<int>(i);
    auto it = rows_.find(node);
    return it == rows_.end() ? 0 : it->second;
}

QModelIndex FileTreeModel::index(int row, int column, const QModelIndex& parent) const {
    const auto* level = levelOf(parent);
    if (!level || row < 0 || row >= static_cast<int>(level->size()) || column < 0 ||
        column >= columnCount()) {
        return {};
    }
    return createIndex(row, column, (*level)[static_cast<size_t>(row)]);
}

QModelIndex FileTreeModel::parent(const QModelIndex& child) const {
    if (!child.isValid()) return {};
    FileNode* father = nodeOf(child)->father();
    if (!father) return {};
    // Children hang under column 0, as Qt's tree views expect; rowCount() and hasChildren()
    // therefore report nothing for other columns.
    return createIndex(rowOf(father), 0, father);
}

int FileTreeModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() && parent.column() != 0) return 0;
    const auto* level = levelOf(parent);
    return level ? static_cast<int>(level->size()) : 0;
}

int FileTreeModel::columnCount(const QModelIndex&) const {
    return static_cast<int>(std::size(largefilestexts::kColumns));
}

bool FileTreeModel::hasChildren(const QModelIndex& parent) const {
    // True as soon as a root exists, even while the top level is still empty.
    if (!parent.isValid()) return controller_.eumeRoot() != nullptr;
    return parent.column() == 0 && isExpandable(*nodeOf(parent));
}

QVariant FileTreeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const FileNode& node = *nodeOf(index);
    switch (index.column()) {
        case kFileCheckBoxColumn:
            if (role == Qt::DecorationRole) {
                const QString image = checkBoxImage(node);
                return image.isEmpty() ? QVariant() : QVariant(namedIcon(image));
            }
            // Gives the picture's name instead of the icon, for callers that need to tell the
            // states apart.
            if (role == Qt::UserRole) return checkBoxImage(node);
            break;
        case kFileNameColumn:
            if (role == Qt::DisplayRole) return fromBytes(node.displayName());
            if (role == Qt::DecorationRole) {
                static const QFileIconProvider icons;
                return icons.icon(node.isDirectory() ? QFileIconProvider::Folder : QFileIconProvider::File);
            }
            break;
        case kFileSizeColumn:
            if (role == Qt::DisplayRole) return QString::fromStdString(CommUti::convertVolSpace(node.size));
            if (role == Qt::TextAlignmentRole) return int(Qt::AlignRight | Qt::AlignVCenter);
            break;
        case kFilePathColumn:
            if (role == Qt::DisplayRole) return fromBytes(node.path());
            break;
        case kFileOpenFinderColumn:
            if (role == Qt::DecorationRole) return namedIcon(largefilestexts::kOpenFinderImage);
            break;
        case kFilePreviewColumn:
            if (role == Qt::DecorationRole && !node.isDirectory())
                return namedIcon(largefilestexts::kPreviewImage);
            break;
    }
    return {};
}

}  // namespace mm::app
