#pragma once
// The window that asks for Full Disk Access before a junk scan; its button opens the settings page.
#include <QDialog>
#include <atomic>

namespace mm::app {

class FullDiskAccessViewController : public QDialog {
    Q_OBJECT
  public:
    explicit FullDiskAccessViewController(QWidget* parent = nullptr);

    void openSetView();
    void closeWindow();

    std::atomic<QObject*> superDelegate{nullptr};

    // 2 granted (the user's "Library/Safari" can be listed), 1 denied (it exists but cannot be
    // listed), 0 undetermined (it does not exist).
    static int getAuthorizationStatus();
    // Whether the window must be shown before a scan: no access, and a system of 10.14 or later.
    static bool isNeededBeforeScan();
};

}  // namespace mm::app
