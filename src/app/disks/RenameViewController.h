#pragma once
// The rename dialog: a name field filled with the current name, "继续" and "取消".
#include <QString>

#include "app/toolkit/ModalWindow.h"

class QLineEdit;
class QPushButton;

namespace mm::app {

class RenameVCDelegate {
  public:
    virtual ~RenameVCDelegate() = default;
    virtual void makeSureToChangeName(const QString& name) = 0;
};

class RenameViewController : public ModalWindow {
    Q_OBJECT
  public:
    RenameViewController(const QString& currentName, RenameVCDelegate* delegate, QWidget* parent = nullptr);

    QLineEdit* inputName() const { return inputName_; }
    // "继续": tells the delegate the typed name and closes; "取消" only closes.
    void okButtonAction();
    void noButtonAction() { closeWindow(); }

  private:
    RenameVCDelegate* delegate_;
    QLineEdit* inputName_;
};

}  // namespace mm::app
