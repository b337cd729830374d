#pragma once
// One category row of the junk screen: icon, title, description, size, its box and a detail button.
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "app/toolkit/CheckBoxCell.h"

namespace mm::app {

class FastTypeViewDelegate {
  public:
    virtual ~FastTypeViewDelegate() = default;
    virtual void checkBoxButtonAction(int tag) { (void)tag; }
    virtual void detailButtonAction(int tag) { (void)tag; }
};

class FastTypeView : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kRowHeight = 73;

    FastTypeView(int tag, FastTypeViewDelegate* delegate, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    // Places the detail button just right of the title text, or hides it.
    void setDetailButtonVisible(bool visible);

    QLabel* iconImageView;
    QLabel* titleLabel;
    QLabel* subTitleLabel;
    QLabel* sizeLabel;
    CheckBoxCell* checkBox;
    QPushButton* detailButton;
    QLabel* loadingView;
    int tag;
    bool bSelect = false;
};

}  // namespace mm::app
