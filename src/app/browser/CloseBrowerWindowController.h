#pragma once
// The modal window that asks the user to close the running browsers: a note, "取消" (Cancel) and "关闭"
// (Close). Cancel and the close box only close the window; Close closes it and tells the delegate.
#include <QString>

#include "app/toolkit/ModalWindow.h"

class QLabel;
class QPushButton;

namespace mm::app {

class CloseBrowerWindowControllerDelegate {
  public:
    virtual ~CloseBrowerWindowControllerDelegate() = default;
    virtual void closeBrowerButtonAction() {}
};

class CloseBrowerWindowController : public ModalWindow {
    Q_OBJECT
  public:
    explicit CloseBrowerWindowController(QWidget* parent = nullptr);

    void changeNodeLabelWithStr(const QString& message);
    void cancelButtonAction();
    void closeButtonAction();

    QString noteText() const;
    QPushButton* closeButton() const { return closeButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }

    CloseBrowerWindowControllerDelegate* delegate = nullptr;

  private:
    QLabel* note_;
    QPushButton* cancelButton_;
    QPushButton* closeButton_;
};

}  // namespace mm::app
