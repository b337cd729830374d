#pragma once
// The update window. Created once; its check starts when it is created, as a job of its own, and it
// shows one of four views: checking, no connection, up to date, or the newer version with its changes.
// Later openings show the result of that first check. A window closed for good stops its check; what
// the check finds after that is not delivered.
#include <optional>
#include <stop_token>

#include "app/toolkit/ModalWindow.h"
#include "core/common/Dispatch.h"
#include "core/common/Job.h"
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
    // What the check found: whether the vendor's server answered, and the description it published.
    struct Found {
        bool network = false;
        std::optional<plist::Value> remote;
    };
    // Runs in the check's job: probes the network and fetches the published description.
    static Found getVersionChange(std::stop_token stop);
    void showFound(const Found& found);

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
    dispatch::Receiver receiver_;
    Job check_;  // after receiver_: stopped and joined first, while the window is still whole
};

}  // namespace mm::app
