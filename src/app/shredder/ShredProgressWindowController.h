#pragma once
// The modal erase window: a confirmation view (the erase method and its chooser, "取消" and "继续"), a
// progress view (bar, the path being erased, "停止"), and a success and a failure view with "好的".
#include <QPointer>

#include "app/shredder/FormatLTypeViewController.h"
#include "app/toolkit/ModalWindow.h"

class QLabel;
class QPushButton;
class QStackedWidget;

namespace mm::app {
class ProgressBar;
}

namespace mm::app {

class ShredProgressWindowControllerDelegate {
  public:
    virtual ~ShredProgressWindowControllerDelegate() = default;
    virtual void doDeleteButtonClick() {}
    virtual void cancelShred() {}
};

class ShredProgressWindowController : public ModalWindow, public FormatLTypeVCDelegate {
    Q_OBJECT
  public:
    enum class Page { Confirm, Progress, Success, Failure };

    explicit ShredProgressWindowController(QWidget* parent = nullptr);

    // "继续": the progress view at 10, then the delegate starts the run.
    void beginToDelete();
    // "停止": the progress texts give way to the stopping text, and the delegate cancels the run.
    void stopButtonAction();
    // "好的" and "取消".
    void okButtonAction();
    void changeProgressValue(int value, const QString& path);
    void showSuccess();
    void showFailure(const QString& text);
    // The chooser button: the method popover, unless it is showing already.
    void openMenuAction();
    void closeMattachedWindow();

    // FormatLTypeVCDelegate
    void selectFormatbyType(int type) override;
    void mouseEixtView() override;

    Page page() const;
    QString methodText() const;
    QString pathText() const;
    double progressValue() const;
    QString failureText() const;
    FormatLTypeViewController* popover() const { return popover_; }
    QPushButton* button(const char* objectName) const;

    ShredProgressWindowControllerDelegate* delegate = nullptr;

  private:
    QWidget* buildConfirmPage();
    QWidget* buildProgressPage();
    QWidget* buildEndPage(bool success);
    void showMethod();

    QStackedWidget* pages_;
    QLabel* methodLabel_ = nullptr;
    QPushButton* chooser_ = nullptr;
    ProgressBar* bar_ = nullptr;
    QLabel* pathLabel_ = nullptr;
    QLabel* stoppingLabel_ = nullptr;
    QPushButton* stopButton_ = nullptr;
    QLabel* failureLabel_ = nullptr;
    QPointer<FormatLTypeViewController> popover_;
};

}  // namespace mm::app
