#pragma once
// One navigation row: its entry (what the row shows) and the view that draws it and reports clicks.
#include <QFont>
#include <QString>
#include <QWidget>

class QLabel;

namespace mm::app {

class LeftCellViewCtr;

// The navigation entry of one module ("CellName", "CellIcon", "SelectCellIcon", "CellID",
// "CellSelected", "CellCtl").
struct LeftCellItem {
    QString cellName;
    QString cellIcon;
    QString selectCellIcon;
    int cellID = 0;
    bool cellSelected = false;
    LeftCellViewCtr* cellCtl = nullptr;
};

// Told of a click on a row, with the row's entry.
class MouseEvent {
  public:
    virtual ~MouseEvent() = default;
    virtual void mouseDown(LeftCellItem& /*item*/) {}
};

class LeftCellView : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kHeight = 36;

    explicit LeftCellView(QWidget* parent = nullptr);

    void setItem(LeftCellItem* item) { item_ = item; }
    void setDelegate(MouseEvent* delegate) { delegate_ = delegate; }

    QLabel* iconView() const { return iconView_; }
    QLabel* nameLabel() const { return nameLabel_; }
    // Never shown: its font is the font of a selected row's title.
    QLabel* selLabel() const { return selLabel_; }
    QLabel* selectedBackground() const { return background_; }

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent*) override;

  private:
    LeftCellItem* item_ = nullptr;
    MouseEvent* delegate_ = nullptr;
    QLabel* background_;
    QLabel* iconView_;
    QLabel* nameLabel_;
    QLabel* selLabel_;
};

}  // namespace mm::app
