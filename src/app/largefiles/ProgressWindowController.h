#pragma once
// The modal window of a running removal: the path being removed, a progress bar and "停止".
#include <QDialog>

class QLabel;

namespace mm::app {
class ProgressBar;
}

namespace mm::app {

class ProgressWindowControllerDelegate {
  public:
    virtual ~ProgressWindowControllerDelegate() = default;
    virtual void stopRemove() {}
    virtual void removeEnd() {}
};

class ProgressWindowController : public QDialog {
    Q_OBJECT
  public:
    explicit ProgressWindowController(QWidget* parent = nullptr);

    // A report of 100 or more closes the window and ends the removal on screen.
    void changeProgressValue(int point, const std::string& path);
    void stopButtonAction();
    void closeWindow();

    ProgressWindowControllerDelegate* delegate = nullptr;

  private:
    QLabel* pathLabel_;
    ProgressBar* bar_;
};

}  // namespace mm::app
