#pragma once
// Module 0, junk cleaning: the start page, the scan, the five category rows, the item list of one
// category and the clean. The scan and the clean run as jobs of this screen; what they tell reaches it
// on the main queue through its receiver, so nothing is delivered once the screen has gone (its jobs
// are stopped and joined as it goes).
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

#include "app/junk/FastTypeView.h"
#include "app/toolkit/ViewDelegate.h"
#include "core/common/Dispatch.h"
#include "core/common/Job.h"
#include "core/junk/FastCleanScanFile.h"

class QLabel;
class QPushButton;
class QStackedWidget;
class QTableWidget;

namespace mm::app {

class CheckBoxCell;
class FullDiskAccessViewController;
class ProgressBar;

class FastCleanViewController : public QObject,
                                public ViewDelegate,
                                public FastTypeViewDelegate,
                                public FastCleanScanFileDelegate {
    Q_OBJECT
  public:
    enum class Page { Start, Scanning, Categories, Items };

    FastCleanViewController();
    ~FastCleanViewController() override;

    QWidget* getView() override { return root_; }
    int getViewID() const override { return 0; }
    bool isCanClick() const override { return isCanClick_; }

    // Actions of the screen's buttons and boxes.
    void beginScanFile();
    void stopButtonAction();
    void beginCleanFile();
    void checkBoxButtonAction(int tag) override;
    void detailButtonAction(int tag) override;
    void backToDetailButtonAction();
    void backHomeButtonAction();
    void clickButtonAction(int row);
    void setAllSelectOrNoSelect();

    // The scanner's messages (on the main queue).
    void getProgress(int categoryIndex) override;
    void getPath(const std::string& path) override;
    const dispatch::Receiver& receiver() const override { return receiver_; }

    // Shows `categories` as the rows, as a finished scan does.
    void addDetailView(std::vector<TCTreeNodeRef> categories);
    // How the Full Disk Access window is run (modally by default); tests replace it.
    void setRunAccessWindow(std::function<void(FullDiskAccessViewController&)> run) {
        runAccessWindow_ = std::move(run);
    }

    // What the screen shows, for tests.
    Page currentPage() const;
    const std::vector<TCTreeNodeRef>& categories() const { return allTypeArr_; }
    const FastTypeView& row(int index) const { return *allListViewArr_.at(static_cast<size_t>(index)); }
    QString totalText() const;
    bool cleanEnabled() const;
    bool backHomeEnabled() const;
    bool completedShown() const;
    QString itemListTitle() const;
    int itemCount() const;
    bool itemHasIcon(int row) const;
    QString selectionText() const;
    QString selectAllBoxImage() const;
    // Whether the header's select-all picture lies wholly inside the header (not cut off).
    bool selectAllBoxShownWhole() const;
    int selectAllState() const { return aSelectAllState_; }
    bool isScanning() const { return scan_.running(); }

  private:
    void buildMainView();
    void buildScanView();
    void buildDetailView();
    void buildSubDetailView();
    void cleanEnd(int64_t removedBytes);
    void refreshSelection();
    void setTotalSizeLabel();
    void changeCleanButtonEnabled();
    void reloadItemList();
    void changeSelectLabel();
    void setAllSelectBut();

    std::function<void(FullDiskAccessViewController&)> runAccessWindow_;
    std::vector<TCTreeNodeRef> allTypeArr_;
    std::vector<FastTypeView*> allListViewArr_;
    int64_t totalSize_ = 0;
    int64_t cleanTotalSize_ = 0;
    TCTreeNodeRef selectTreeNode_;
    int aSelectAllState_ = 1;
    bool isCanClick_ = true;
    bool cleanedSinceSelection_ = false;

    QWidget* root_;
    QStackedWidget* pages_ = nullptr;
    QWidget* mainView_ = nullptr;
    QWidget* scanView_ = nullptr;
    QWidget* detailView_ = nullptr;
    QWidget* subDetailView_ = nullptr;
    QPushButton* scanButton_ = nullptr;
    QPushButton* stopButton_ = nullptr;
    ProgressBar* progressBar_ = nullptr;
    QLabel* pathLabel_ = nullptr;
    QLabel* totalSizeLabel_ = nullptr;
    QLabel* completedLabel_ = nullptr;
    QPushButton* cleanButton_ = nullptr;
    QPushButton* backHomeButton_ = nullptr;
    QTableWidget* subDetailTableView_ = nullptr;
    CheckBoxCell* selectAllBox_ = nullptr;
    QLabel* subDetailTitleLabel_ = nullptr;
    QLabel* selectFileLabel_ = nullptr;
    QPushButton* backToDetailButton_ = nullptr;

    // Last, so they go first: the jobs are stopped and joined before anything they report to goes.
    dispatch::Receiver receiver_;
    Job scan_;
    Job clean_;
};

}  // namespace mm::app
