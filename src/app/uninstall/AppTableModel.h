#pragma once
// The rows of the uninstaller's list, as a table over the list logic. Asking for the size of a row
// that has not been measured starts its measurement (through `sizeNeeded`); only that cell is redrawn
// when the size arrives.
#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <functional>

#include "core/uninstall/AppList.h"

namespace mm::app {

enum AppColumn {
    kCheckBoxColumn,
    kNameColumn,
    kVersionColumn,
    kSizeColumn,
    kSystemColumn,
    kBundleIdColumn,
    kUninstallColumn,
    kColumnCount
};

class AppTableModel final : public QAbstractTableModel {
    Q_OBJECT
  public:
    AppTableModel(mm::AppList& list, QObject* parent);

    // Called the first time a row's size is shown.
    std::function<void(const AMAppItemRef&)> sizeNeeded;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The rows shown changed as a whole (search, sort, group, removal).
    void reload();
    // Rows were appended to the rows shown (a scan delivering).
    void appended(int previousCount);
    // One record's size arrived.
    void sizeChanged(const AMAppItemRef& item);
    // The row whose remove button was pressed shows the pressed picture (-1: none).
    void setPressedRow(int row);
    void headerTitleChanged();

    static constexpr int kSecondaryTextRole = Qt::UserRole + 1;

  private:
    mm::AppList& list_;
    int pressedRow_ = -1;
};

// Draws the "appname" cell: the icon, the name, and the bundle identifier beneath it.
class AppNameDelegate final : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace mm::app
