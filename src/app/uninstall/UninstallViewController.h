#pragma once
// Module 2, the application uninstaller: the installed applications, widgets and plug-ins in a list
// with search, sort and ticks; removal of the ticked bundles (or of one row) with their related files
// after a review. The scan, the sizes, the related-file search and the removal run as jobs; every view
// change happens here, on the main queue.
#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

#include "app/toolkit/ViewDelegate.h"
#include "app/uninstall/AMRelatedFilesWindowController.h"
#include "core/common/Dispatch.h"
#include "core/common/Job.h"
#include "core/uninstall/AppList.h"
#include "core/uninstall/SizeRequests.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace mm::app {
class CheckBoxCell;
}

namespace mm::app {

class AppTableModel;

class UninstallViewController final : public QObject, public ViewDelegate, private RelatedFilesCleanDelegate {
    Q_OBJECT
  public:
    UninstallViewController();
    ~UninstallViewController() override;

    QWidget* getView() override { return root_; }
    int getViewID() const override { return 2; }
    bool isCanClick() const override { return true; }

    void refButtonAction();
    void segmentClickAction(int group);
    void controlTextDidChange(const QString& text);
    void selectAllButtonAction();
    void clickButtonAction(int row);
    void didClickTableColumn(int column);
    void uninstallAppButtonAction();
    void oneAppRemove(int row);
    void cancelExpansion();

    const mm::AppList& list() const { return list_; }
    bool isExpanding() const { return expand_.running() || expanding_; }
    AMRelatedFilesWindowController* relatedFilesWindow() const { return relatedFilesWinController_; }
    QTableView* tableView() const { return table_; }

  private:
    void buildView();
    void startScan();
    // Scans the groups first .. end-1 on the scan job, each item delivered as it is found; onEnd on the main
    // thread when the job ends.
    void scanGroups(int first, int end, dispatch::Task onEnd);
    void scanDelivered(int group, AMAppItemRef item);
    void changeSelectAllButtonState();
    void placeHeaderBox();
    void showSortIndicator();
    void startExpansion(std::vector<AMAppItemRef> bundles);
    void showExpanding(bool busy);
    void openReview(std::vector<std::vector<AMAppItemRef>> groups);
    void completeCleanRelatedFiles() override;
    void setControlsEnabled();

    mm::AppList list_;
    std::vector<AMAppItemRef> removalBundles_;
    bool isUninsatllOne_ = false;
    int selectRow_ = -1;
    bool expanding_ = false;

    // The window may be torn down before the controller; then it has already deleted the view.
    QPointer<QWidget> root_;
    QButtonGroup* segments_ = nullptr;
    QPushButton* refreshButton_ = nullptr;
    QLineEdit* searchField_ = nullptr;
    QTableView* table_ = nullptr;
    AppTableModel* model_ = nullptr;
    CheckBoxCell* headerBox_ = nullptr;
    QLabel* countLabel_ = nullptr;
    QPushButton* uninstallButton_ = nullptr;
    QWidget* busyPanel_ = nullptr;
    QPointer<AMRelatedFilesWindowController> relatedFilesWinController_;

    // Deliveries of the jobs below are bound to this receiver; the jobs go (stopped, joined) before it.
    dispatch::Receiver receiver_;
    mm::SizeRequests sizes_;
    Job scan_;
    Job expand_;
};

}  // namespace mm::app
