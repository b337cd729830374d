#pragma once
// The live scan tree as a Qt model. It reads the levels the controller has ordered and keeps them
// as they are until redraw(), which re-orders the changed levels and moves the rows (expanded
// folders and the selection follow their nodes). Between two redraws the walk may grow sizes, but
// rows never move under the view.
#include <QAbstractItemModel>
#include <unordered_map>

#include "core/largefiles/Controller.h"

namespace mm::app {

using mm::FileNode;

enum FileColumn {
    kFileCheckBoxColumn,
    kFileNameColumn,
    kFileSizeColumn,
    kFilePathColumn,
    kFileOpenFinderColumn,
    kFilePreviewColumn
};

class FileTreeModel : public QAbstractItemModel {
    Q_OBJECT
  public:
    explicit FileTreeModel(mm::Controller& controller, QObject* parent = nullptr);

    static FileNode* nodeOf(const QModelIndex& index) {
        return static_cast<FileNode*>(index.internalPointer());
    }
    // Whether the node opens as a folder on screen (bundles show as single rows).
    static bool isExpandable(const FileNode& node);
    // Name of the check-box picture of the node; empty for a system file, which has none.
    static QString checkBoxImage(const FileNode& node);

    // Re-orders what changed and repaints; answers whether rows moved.
    bool redraw();
    // Forgets every row (the tree is about to be dropped or replaced).
    void resetTree();

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

  private:
    const std::vector<FileNode*>* levelOf(const QModelIndex& parent) const;
    int rowOf(FileNode* node) const;
    static bool isGone(const FileNode* node);

    mm::Controller& controller_;
    mutable std::unordered_map<const FileNode*, int> rows_;
};

}  // namespace mm::app
