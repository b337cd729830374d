#pragma once
// The erase-method chooser: eight rows (identifiers 0 to 7) in a borderless popover attached below the
// confirmation window's chooser button, with an arrow pointing at it. A click stores the choice and
// tells the delegate; the popover closes when the mouse leaves it, and 2 seconds after opening unless
// the mouse has come in.
#include <QWidget>

#include "core/common/Dispatch.h"

class QPushButton;

namespace mm::app {

class FormatLTypeVCDelegate {
  public:
    virtual ~FormatLTypeVCDelegate() = default;
    virtual void mouseEixtView() {}
    virtual void selectFormatbyType(int type) { (void)type; }
};

class FormatLTypeViewController : public QWidget {
    Q_OBJECT
  public:
    static constexpr auto kAutoClose = std::chrono::seconds(2);

    explicit FormatLTypeViewController(QWidget* parent = nullptr);

    // Shows the popover below `anchor`, its arrow on the anchor's middle, and starts the auto-close.
    void showAttachedTo(QWidget* anchor);
    // A row clicked: the choice is stored ("EraserTimes", "EraserTimesTag") and handed on.
    void selectSortType(int type);
    void delegateMouseEntered(int type);
    void mouseEntered();
    void mouseExited();
    QPushButton* row(int type) const;

    FormatLTypeVCDelegate* delegate = nullptr;

  protected:
    void enterEvent(QEnterEvent*) override { mouseEntered(); }
    void leaveEvent(QEvent*) override { mouseExited(); }
    void paintEvent(QPaintEvent*) override;

  private:
    bool entered_ = false;
    int arrowX_ = 0;
    QPushButton* rows_[8] = {};
    dispatch::Receiver receiver_;
};

}  // namespace mm::app
