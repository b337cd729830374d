#pragma once
// The modal removal confirmation shared by the duplicate and large-file screens: a message, and the
// buttons "取消" (Cancel) and "删除" (Delete). Delete tells the delegate and closes; Cancel and the close
// box only close.
//
//   mm::app::MarkSureDeleteWC confirm(QStringLiteral("确定要删除所选的文件吗？"), {}, window);
//   confirm.delegate = this;                 // deleteFileButtonAction() runs on Delete
//   if (confirm.runModal()) ...              // or just the answer: true for Delete
#include <QDialog>

class QLabel;
class QPushButton;

namespace mm::app {

class MarkSureDeleteWCDelegate {
  public:
    virtual ~MarkSureDeleteWCDelegate() = default;
    virtual void deleteFileButtonAction() {}
};

class MarkSureDeleteWC : public QDialog {
    Q_OBJECT
  public:
    MarkSureDeleteWC(const QString& message, const QString& informativeText = {}, QWidget* parent = nullptr);

    // Shows the window modally; true when Delete was pressed (the delegate has been told by then).
    bool runModal();

    QPushButton* deleteButton() const { return deleteButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }
    QString messageText() const;

    MarkSureDeleteWCDelegate* delegate = nullptr;

  private:
    void deleteAction();

    QLabel* message_;
    QPushButton* deleteButton_;
    QPushButton* cancelButton_;
};

}  // namespace mm::app
