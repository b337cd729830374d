#pragma once
// The duplicate screen: folder choice, the search with its progress, the result list with its category
// filter, sorting and marks, and the removal of the marked copies. The search and the removal are jobs;
// every change to the trees and the widgets happens on the GUI thread, delivered to this screen only
// while it exists.
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/duplicates/DuplicateCategories.h"
#include "app/duplicates/DuplicateLabels.h"
#include "app/duplicates/DuplicateSelection.h"
#include "app/toolkit/CheckBoxCell.h"
#include "app/toolkit/MarkSureDeleteWC.h"
#include "core/common/Dispatch.h"
#include "core/common/Job.h"
#include "core/duplicates/DuplicateFilesOpt.h"

class QButtonGroup;
class QLabel;
class QMenu;
class QModelIndex;
class QPushButton;
class QTreeView;
class QWidget;

namespace mm::app {

class DuplicateOutlineModel;
class ProgressBar;

class SameFileDeleteDelegate {
  public:
    virtual ~SameFileDeleteDelegate() = default;
    virtual void changeToProgressView() {}
    virtual void changeToDetailView() {}
    virtual void backButtonAction() {}
};

// What the screen asks of the desktop; tests replace these.
struct DuplicateDesktop {
    // Asked before the last unmarked copy of a group is marked.
    std::function<bool()> confirmEveryCopy;
    std::function<bool(MarkSureDeleteWC&)> runConfirmation;
    // Removes one copy found in `root`; `throughLink`: the search reached it through a link directly
    // inside `root`, which the removal may follow (and no other).
    std::function<bool(const std::string& path, const std::string& root, bool throughLink)> removePath;
    std::function<void()> showAdminRightsAlert;
    std::function<void(const QString&)> openFolderPanel;
};

class SameFileDeleteViewController : public QObject, public MarkSureDeleteWCDelegate {
    Q_OBJECT
  public:
    explicit SameFileDeleteViewController(SameFileDeleteDelegate* delegate);
    // Stops a running search or removal and waits for it; nothing is delivered to the screen after.
    ~SameFileDeleteViewController() override;

    QWidget* startView() const { return startView_; }
    QWidget* progressView() const { return progressView_; }
    QWidget* resultView() const { return resultView_; }
    DuplicateDesktop& desktop() { return desktop_; }

    // Actions.
    void clickScanBtn();
    void viewDragAction(const QString& folder);
    // A folder from the panel or a drop: becomes the search path and is searched, unless the screen is
    // busy with a search or a removal.
    void startSearchIn(const QString& folder);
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
    // Picks up the progress and the path being examined (every 0.1 s while searching).
    void pollProgress();

    // What the screen shows and holds.
    const std::string& searchPath() const { return searchPath_; }
    bool canStartSearch() const;
    bool searching() const { return searching_; }
    bool searchFinished() const { return bSearchFinished_; }
    bool isCanClick() const { return isCanClick_; }
    uint64_t shownProgress() const { return shownProgress_.last(); }
    const DuplicateSelection& selection() const { return selection_; }
    DuplicateOutlineModel* model() const { return model_; }
    QTreeView* outlineView() const { return outlineView_; }
    QString titleText() const;
    CheckState headerState() const;
    bool removeEnabled() const;
    bool stopEnabled() const;
    int lastColumn() const { return lastColumn_; }
    bool sortDescending() const { return sortDescending_; }
    const std::string& openItemPath() const { return openItemPath_; }

  private:
    void buildStartView();
    void buildProgressView();
    void buildResultView();
    void searchEnded(const std::shared_ptr<DuplicateFilesOpt>& facade);
    void deleteDupFiles(std::vector<TreeNode::Ref> copies, const std::string& root, std::stop_token stop);
    void copyRemoved(const TreeNode::Ref& copy);
    void deleteFinished();
    void showRoot(SimpleTreeNode* root);
    void refreshTree();
    void marksChanged();
    void updateHeaderBox();
    void updateTitle();
    QString segmentName() const;

    SameFileDeleteDelegate* delegate_;
    DuplicateDesktop desktop_;

    QWidget* startView_;
    QWidget* progressView_;
    QWidget* resultView_;
    QLabel* pathTitle_ = nullptr;
    QPushButton* folderButton_ = nullptr;
    QPushButton* searchButton_ = nullptr;
    QPushButton* stopButton_ = nullptr;
    ProgressBar* progressBar_ = nullptr;
    QLabel* progressFigure_ = nullptr;
    QLabel* progressPath_ = nullptr;
    QLabel* progressIcon_ = nullptr;
    QButtonGroup* segments_ = nullptr;
    QLabel* titleLabel_ = nullptr;
    CheckBoxCell* headerBox_ = nullptr;
    QTreeView* outlineView_ = nullptr;
    DuplicateOutlineModel* model_ = nullptr;
    QPushButton* removeButton_ = nullptr;
    QLabel* removalStatus_ = nullptr;
    QLabel* removalAnimation_ = nullptr;
    QTimer newTimer_;

    std::string searchPath_;
    std::shared_ptr<DuplicateFilesOpt> duplicateOpt_;
    std::shared_ptr<SimpleTreeNode> allTreeNode_;
    DuplicateCategories categories_;
    SimpleTreeNode* treeData_ = nullptr;
    int remberWitchSelect_ = 0;
    DuplicateSelection selection_;
    std::vector<TreeNode::Ref> delNodesArr_;
    int lastColumn_ = -1;
    bool sortDescending_ = false;
    std::string openItemPath_;
    bool searching_ = false;
    bool bSearchFinished_ = false;
    bool isStopScan_ = false;
    bool isCanClick_ = true;
    ShownProgress shownProgress_;
    int loadingStep_ = 0;

    // Last: the jobs go (stopped and joined) before anything they use.
    dispatch::Receiver receiver_;
    Job search_;
    Job removal_;
};

}  // namespace mm::app
