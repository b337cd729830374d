#pragma once
// The format menu, in a small window attached below the type button: "ExFAT", "MS-DOS FAT32",
// "Mac OS扩展", "APFS". It closes itself 2 seconds after opening unless the pointer is inside, when the
// pointer leaves it, and when an entry is picked.
#include <QWidget>

#include "core/common/Dispatch.h"

namespace mm::app {

class FormatTypeVCDelegate {
  public:
    virtual ~FormatTypeVCDelegate() = default;
    virtual void selectFormatbyType(int index) = 0;
    virtual void mouseEixtView(bool exited) = 0;
};

class FormatTypeViewController : public QWidget {
    Q_OBJECT
  public:
    FormatTypeViewController(FormatTypeVCDelegate* delegate, QWidget* parent);

    // Shows the menu below `anchor`.
    void showBelow(QWidget* anchor);
    // The row `index` was picked.
    void selectSortType(int index);

  protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    FormatTypeVCDelegate* delegate_;
    bool pointerInside_ = false;
    dispatch::Receiver receiver_;
};

}  // namespace mm::app
