#pragma once
// The modal window of a running removal: a progress bar with the path being removed beneath it, then
// an end view with the message, the items that could not be removed (if any) and the OK button.
#include <QStringList>

#include "app/toolkit/ModalWindow.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace mm::app {
class ProgressBar;
}

namespace mm::app {

class UninstallProgressDelegate {
  public:
    virtual ~UninstallProgressDelegate() = default;
    virtual void uninstallEnd() {}
    // The stop button: the items not started yet are left alone.
    virtual void stopRemoval() {}
};

class UninstallProgressWindowController final : public ModalWindow {
    Q_OBJECT
  public:
    explicit UninstallProgressWindowController(QWidget* parent);

    UninstallProgressDelegate* delegate = nullptr;

    // At 100 the progress part is hidden and the end view shown.
    void changeProgressValue(int percent, const QString& path);
    // The end message, and what could not be removed.
    void changeLabel(const QString& message, const QStringList& notRemoved = {});
    void showEnd();
    // The OK button (and the close box once the removal is over).
    void okButtonAction();

    bool atEnd() const;
    int progressValue() const;
    QString message() const;

  private:
    QWidget* progressPart_;
    ProgressBar* bar_;
    QLabel* pathLabel_;
    QPushButton* stopButton_;
    QWidget* endView_;
    QLabel* messageLabel_;
    QLabel* notRemovedTitle_;
    QListWidget* notRemoved_;
};

}  // namespace mm::app
