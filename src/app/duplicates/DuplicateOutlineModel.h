#pragma once
// The duplicate list as a two-level Qt model over one result root: groups, and their copies. Columns by
// identifier: "Checkbox", "NameColumn", "allSelectNum", "FileSize", "ModifyDate".
#include <QAbstractItemModel>
#include <QHash>
#include <QIcon>

#include "core/duplicates/SimpleNodeData.h"

namespace mm::app {

class DuplicateOutlineModel : public QAbstractItemModel {
    Q_OBJECT
  public:
    enum Column { CheckboxColumn, NameColumn, SelectNumColumn, SizeColumn, DateColumn, ColumnCount };
    static const char* columnIdentifier(int column);

    explicit DuplicateOutlineModel(QObject* parent = nullptr);

    // Shows `root` (nullptr shows nothing). The model does not own the tree.
    void setRoot(TreeNode* root);
    TreeNode* root() const { return m_root; }
    // After marks changed: repaints every row without losing the view's expansion.
    void marksChanged();
    // After the tree's shape changed (sorting, removal).
    void treeChanged();

    TreeNode* nodeAt(const QModelIndex& index) const;
    QModelIndex indexOfNode(TreeNode* node, int column = 0) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& = {}) const override { return ColumnCount; }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    QIcon iconFor(const ImageRef& icon) const;

    TreeNode* m_root = nullptr;
    mutable QHash<QString, QIcon> m_icons;
};

// Name of the check-box picture for a node's selectNum (a copy: 1 or 0; a group: 1, 2 or 0).
const char* checkBoxPictureFor(const SimpleNodeData& data);

}  // namespace mm::app
