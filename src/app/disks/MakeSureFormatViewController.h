#pragma once
// The format confirmation: the heading and warning with the volume's name, a name field, the type
// field with its menu (disabled for APFS, which is always re-created as APFS), "格式化" and "取消".
// "格式化" swaps the confirmation for a spinning indicator and asks the delegate to format.
#include <QPointer>
#include <QString>

#include "app/disks/FormatTypeViewController.h"
#include "app/toolkit/ModalWindow.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QProgressBar;

namespace mm::app {

class MakeSureFormatVCDelegate {
  public:
    virtual ~MakeSureFormatVCDelegate() = default;
    virtual void makeSureToFormatSelectVolumeWithName(const QString& name, const QString& type) = 0;
};

class MakeSureFormatViewController : public ModalWindow, public FormatTypeVCDelegate {
    Q_OBJECT
  public:
    MakeSureFormatViewController(MakeSureFormatVCDelegate* delegate, QWidget* parent = nullptr);

    void setName(const QString& name, const QString& type);
    void okButtonAction();
    void noButtonAction() { closeWindow(); }
    void openMenuAction();
    void selectFormatbyType(int index) override;
    void mouseEixtView(bool exited) override { pointerOutsideMenu_ = exited; }
    void closeMattachedWindow();

    QLineEdit* nameField() const { return nameField_; }
    QString typeText() const;
    QPushButton* typeButton() const { return typeButton_; }
    QString headingText() const;
    bool showsProgress() const;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    MakeSureFormatVCDelegate* delegate_;
    QWidget* confirmation_;
    QWidget* progress_;
    QLabel* heading_;
    QLabel* warning_;
    QLineEdit* nameField_;
    QLabel* typeField_;
    QPushButton* typeButton_;
    QPointer<FormatTypeViewController> menu_;
    bool pointerOutsideMenu_ = true;
};

}  // namespace mm::app
