#pragma once
// One row of the disk list: a section header ("内部磁盘", "外部磁盘"), or a volume with its icon,
// name, type, "free / total" and, on the selected row only, the six action buttons.
#include <QWidget>

#include "core/disks/DiskOperations.h"
#include "core/disks/VolumeObj.h"

class QLabel;
class QPushButton;

namespace mm::app {

enum class RowAction { Rename, Format, Eject, Open, Mount, FirstAid };

class DiskRowView : public QWidget {
    Q_OBJECT
  public:
    // A header row.
    DiskRowView(const QString& header, QWidget* parent = nullptr);
    // A volume row; `buttons` is set for the selected row only.
    DiskRowView(const mm::VolumeObj& volume, const mm::RowButtons* buttons, QWidget* parent = nullptr);

    QPushButton* button(RowAction action) const;
    QString nameText() const;
    QString typeText() const;
    QString sizeText() const;
    QString iconName() const { return iconName_; }

  signals:
    void actionChosen(RowAction action);

  private:
    QLabel* name_ = nullptr;
    QLabel* type_ = nullptr;
    QLabel* size_ = nullptr;
    QString iconName_;
    QPushButton* buttons_[6] = {};
};

}  // namespace mm::app
