#pragma once
// Module 0, junk cleaning: the start page, the scan, the five category rows, the item list of one
// category and the clean. Scans and cleans run in the background; every view change happens here on
// the main queue.
#include <QLabel>
#include <QObject>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <functional>

#include "app/junk/FastTypeView.h"
#include "app/toolkit/CheckBoxCell.h"
#include "app/toolkit/ProgressBar.h"
#include "app/toolkit/ViewDelegate.h"
#include "core/junk/FastCleanScanFile.h"

namespace mm::app {

class FullDiskAccessViewController;

class FastCleanViewController : public QObject,
                                public ViewDelegate,
                                public FastTypeViewDelegate,
                                public FastCleanScanFileDelegate {
    Q_OBJECT
  public:
    FastCleanViewController();
    ~FastCleanViewController() override;

    QWidget* getView() override { return root_; }
    int getViewID() const override { return 0; }
    bool isCanClick() const override { return isCanClick_; }

    void beginScanFile();
    void getProgress(int categoryIndex) override;
    void getPath(const std::string& path) override;
    void stopButtonAction();
    void beginCleanFile();
    void checkBoxButtonAction(int tag) override;
    void detailButtonAction(int tag) override;
    void backToDetailButtonAction();
    void backHomeButtonAction();
    void clickButtonAction(int row);
    void setAllSelectOrNoSelect();
    // Shows the categories of allTypeArr as rows (after a scan).
    void addDetailView();

    // How the Full Disk Access window is run (modally by default); tests replace it.
    std::function<void(FullDiskAccessViewController&)> runAccessWindow;

    std::vector<TCTreeNodeRef> allTypeArr;
    std::vector<FastTypeView*> allListViewArr;
    int64_t totalSize = 0;
    int64_t cleanTotalSize = 0;
    TCTreeNodeRef selectTreeNode;
    int aSelectAllState = 1;

    QStackedWidget* pages;
    QWidget* mainView;
    QWidget* scanView;
    QWidget* detailView;
    QWidget* subDetailView;
    QPushButton* scanButton;
    QPushButton* stopButton;
    ProgressBar* progressBar;
    QLabel* pathLabel;
    QLabel* totalSizeLabel;
    QLabel* completedLabel;
    QPushButton* cleanButton;
    QPushButton* backHomeButton;
    QTableWidget* subDetailTableView;
    CheckBoxCell* selectAllBox;
    QLabel* subDetailTitleLabel;
    QLabel* selectFileLabel;
    QPushButton* backToDetailButton;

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

    QWidget* root_;
    bool isCanClick_ = true;
    bool cleanedSinceSelection_ = false;
};

}  // namespace mm::app
