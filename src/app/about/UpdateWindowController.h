#pragma once
// The update window. Created once; its check starts when it is created, on a thread of its own, and
// it shows one of four views: checking, no connection, up to date, or the newer version with its
// changes. Later openings show the result of that first check.
#include <QPointer>
#include <memory>
#include <optional>

#include "app/toolkit/ModalWindow.h"
#include "core/common/PropertyList.h"

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;

namespace mm::app {

class UpdateWindowController final : public ModalWindow {
    Q_OBJECT
  public:
    enum class View { checkProgressView, noNetworkView, noUpdateView, haveUpdateView };

    explicit UpdateWindowController(QWidget* parent = nullptr);

    // Runs on the checking thread: probes the network, fetches the published description and hands it
    // to the GUI thread, waiting until it is shown. Only the GUI thread touches the window, and only
    // while `window` still exists.
    // The window as the checking thread knows it. The guard is handed to, and released by, the GUI thread
    // only: a QPointer may be read and dropped only on its object's thread.
    using WindowGuard = std::shared_ptr<QPointer<UpdateWindowController>>;
    static void getVersionChange(WindowGuard window);
    // GUI thread: shows the view that fits the published description.
    void whatIsNewVersionDiff(const std::optional<plist::Value>& remote);
    void updateClickHereAction();

    View currentView() const;
    QLabel* versionLabel() const { return versionLabel_; }
    QLabel* titleLable() const { return titleLable_; }
    // The change lines in display order.
    QList<QLabel*> changeLabels() const;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QWidget* buildMessageView(const char* message, QPushButton** closeButton, bool busy);
    QWidget* buildHaveUpdateView();
    void showOnly(View view);

    QStackedWidget* views_;
    QPushButton* proClose_ = nullptr;
    QPushButton* noNetClose_ = nullptr;
    QPushButton* noUpdateClose_ = nullptr;
    QPushButton* haveClose_ = nullptr;
    QLabel* versionLabel_ = nullptr;
    QLabel* titleLable_ = nullptr;
    QScrollArea* changeValueScrollView_ = nullptr;
    bool fadedIn_ = false;
};

}  // namespace mm::app
