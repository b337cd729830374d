#pragma once
// The duplicate screen: folder choice, the search with its progress, the result list with its category
// filter, sorting and marks, and the removal of the marked copies. Searches and removals run on
// threads of their own; every change to the trees and the widgets happens on the GUI thread.
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/duplicates/DuplicateCategories.h"
#include "app/duplicates/DuplicateLabels.h"
#include "app/duplicates/DuplicateSelection.h"
#include "app/toolkit/MarkSureDeleteWC.h"
#include "core/duplicates/DuplicateFilesOpt.h"

class QButtonGroup;
class QLabel;
class QMenu;
class QModelIndex;
class QPushButton;
class QTreeView;
class QWidget;

namespace mm::app {

class CheckBoxCell;
class DuplicateOutlineModel;
class FolderDropArea;
class ProgressBar;

class SameFileDeleteDelegate {
  public:
    virtual ~SameFileDeleteDelegate() = default;
    virtual void changeToProgressView() {}
    virtual void changeToDetailView() {}
    virtual void backButtonAction() {}
};

class SameFileDeleteViewController : public QObject, public MarkSureDeleteWCDelegate {
    Q_OBJECT
  public:
    explicit SameFileDeleteViewController(SameFileDeleteDelegate* delegate);
    ~SameFileDeleteViewController() override;

    QWidget* startView;
    QWidget* progressView;
    QWidget* resultView;

    void clickScanBtn();
    void viewDragAction(const QString& folder);
    // A folder from the panel or a drop: becomes the search path and is searched, unless the screen is
    // busy with a search or a removal.
    void startSearchIn(const QString& folder);
    bool canStartSearch() const;
    void updatePathString(const std::string& path);
    void searchBtnClicked();
    void stopScanBtnClicked();
    void segmentSelect(int segment);
    void setAllSelectOrNoSelect();
    // A click in the check-box column of `index`'s row.
    void rowCheckBoxClicked(const QModelIndex& index);
    void didClickTableColumn(int column);
    void removeBtnClicked();
    void deleteFileButtonAction() override;
    void listRightMouseDown(const QPoint& position);
    // The menu listRightMouseDown shows for the row at `position` (viewport coordinates): open and
    // reveal for a copy; nullptr on a group or below the rows.
    std::unique_ptr<QMenu> contextMenuAt(const QPoint& position);

    // Ends of the two worker threads, run on the GUI thread.
    void searchFinished();
    void deleteFinished();

    // Picks up the progress and the path being examined (every 0.1 s while searching).
    void pollProgress();

    std::string searchPath;
    // The folder the copies being removed were found in (set before the removal thread starts).
    std::string m_removalRoot;
    std::shared_ptr<DuplicateFilesOpt> duplicateOpt;
    std::shared_ptr<SimpleTreeNode> allTreeNode;
    DuplicateCategories categories;
    SimpleTreeNode* treeData = nullptr;
    int remberWitchSelect = 0;
    DuplicateSelection selection;
    std::vector<TreeNode::Ref> delNodesArr;
    int lastColumn = -1;
    bool sortDescending = false;
    std::string openItemPath;
    bool bSearchFinished = false;
    bool isStopScan = false;
    bool isCanClick = true;
    ShownProgress shownProgress;
    QTimer* newTimer;

    // What the screen asks of the desktop; tests replace these.
    std::function<bool()> confirmEveryCopy;
    std::function<bool(MarkSureDeleteWC&)> runConfirmation;
    std::function<bool(const std::string&)> removePath;
    std::function<void()> showAdminRightsAlert;
    std::function<void(const QString&)> openFolderPanel;

    // Widgets the logic drives (exposed for tests).
    QLabel* pathTitle;
    QPushButton* folderButton;
    QPushButton* searchButton;
    QPushButton* stopButton;
    ProgressBar* progressBar;
    QLabel* progressFigure;
    QLabel* progressPath;
    QLabel* progressIcon;
    QButtonGroup* segments;
    QLabel* titleLabel;
    CheckBoxCell* headerBox;
    QTreeView* outlineView;
    DuplicateOutlineModel* model;
    QPushButton* removeButton;
    QLabel* removalStatus;
    QLabel* removalAnimation;

  private:
    void buildStartView();
    void buildProgressView();
    void buildResultView();
    void showRoot(SimpleTreeNode* root);
    void refreshTree();
    void marksChanged();
    void updateHeaderBox();
    void updateTitle();
    QString segmentName() const;
    void deleteDupFiles(std::vector<TreeNode::Ref> copies);
    void joinWorkers();

    SameFileDeleteDelegate* m_delegate;
    std::thread m_searchThread;
    std::thread m_deleteThread;
    std::atomic<bool> m_closing{false};
    // Tasks posted to the GUI thread check this before touching the screen.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    int m_loadingStep = 0;
};

}  // namespace mm::app
