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

    void setIcon(const QPixmap& picture) { iconImageView_->setPixmap(picture); }
    void setTitle(const QString& title);
    void setSubtitle(const QString& text) { subTitleLabel_->setText(text); }
    void setSize(const QString& size) { sizeLabel_->setText(size); }
    QString sizeText() const { return sizeLabel_->text(); }

    void setCheckState(CheckState state) { checkBox_->setCheckState(state); }
    // The box's picture name: the screen decides a click by it.
    QString checkBoxImage() const { return checkBox_->imageName(); }
    void setBoxEnabled(bool enabled) { checkBox_->setEnabled(enabled); }
    bool boxEnabled() const { return checkBox_->isEnabled(); }

    // Places the detail button just right of the title text, or hides it.
    void setDetailButtonVisible(bool visible);
    bool detailButtonVisible() const { return !detailButton_->isHidden(); }
    void setDetailButtonEnabled(bool enabled) { detailButton_->setEnabled(enabled); }
    // The row's "cleaning" mark while its category is being cleaned.
    void setLoading(bool loading) { loadingView_->setVisible(loading); }

    int tag() const { return tag_; }
    void setBSelect(bool selected) { bSelect_ = selected; }
    bool bSelect() const { return bSelect_; }

  private:
    QLabel* iconImageView_;
    QLabel* titleLabel_;
    QLabel* subTitleLabel_;
    QLabel* sizeLabel_;
    CheckBoxCell* checkBox_;
    QPushButton* detailButton_;
    QLabel* loadingView_;
    int tag_;
    bool bSelect_ = false;
};

}  // namespace mm::app
