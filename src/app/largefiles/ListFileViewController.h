#pragma once
// The large-file screen: a start view to choose a folder and a list view that shows the scan tree
// growing, lets the user pause or stop the walk, mark entries and remove them.
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include "app/largefiles/ProgressWindowController.h"
#include "app/toolkit/MarkSureDeleteWC.h"
#include "core/common/Dispatch.h"
#include "core/largefiles/Controller.h"

class QLabel;
class QPushButton;
class QToolButton;
class QTreeView;

namespace mm::app {
class CheckBoxCell;
class ImageButton;
class ProgressBar;
}  // namespace mm::app

namespace mm::app {

class FileTreeModel;

class ListFileViewControllerDelagate {
  public:
    virtual ~ListFileViewControllerDelagate() = default;
    virtual void listFileBackButtonAction() {}
    virtual void showDetailPage() {}
};

class ListFileViewController : public QObject,
                               public mm::ControllerDelegate,
                               public ProgressWindowControllerDelegate,
                               public MarkSureDeleteWCDelegate {
    Q_OBJECT
  public:
    explicit ListFileViewController(QWidget* parent);
    ~ListFileViewController() override;

    QWidget* startView() const { return startView_; }
    QWidget* listView() const { return listView_; }

    // Starts the scan of `folder` and shows the list; nothing happens for a folder without entries.
    bool getRootNodeListWithPath(const QString& folder);
    void selectFileButtonAction();
    void pauseButtonAction();
    void stopScanButtonAction();
    void backButtonAction();
    void setAllSelectOrNoSelect();
    // A click on a row's cell: the check box marks, "OpenFinder" reveals.
    void clickedCell(const QModelIndex& index);
    // Asks for confirmation (MarkSureDeleteWC) before anything is removed.
    void deleteFiles();
    // The confirmation's Delete: the removal starts half a second later.
    void deleteFileButtonAction() override;

    // ControllerDelegate
    void reloadTreeList() override;
    void changeProgressWithPoint(int point, const std::string& path) override;
    void changeSelectAllButtonState(int state, int count) override;
    void removeFailedWithCount(int count) override;
    // ProgressWindowControllerDelegate
    void stopRemove() override;
    void removeEnd() override;

    bool isScan() const { return isScan_; }
    QTreeView* treeView() const { return tree_; }
    FileTreeModel* model() const { return model_; }

    ListFileViewControllerDelagate* delegate = nullptr;

  private:
    void buildStartView(QWidget* parent);
    void buildListView(QWidget* parent);
    void showScanning(bool scanning);
    void expanded(const QModelIndex& index, bool open);
    void setSelectedText(const QString& text);

    mm::Controller& controller_;
    QWidget* startView_ = nullptr;
    QWidget* listView_ = nullptr;
    QTreeView* tree_ = nullptr;
    FileTreeModel* model_ = nullptr;
    QWidget* progressArea_ = nullptr;
    ProgressBar* progressBar_ = nullptr;
    QLabel* progressLabel_ = nullptr;
    ImageButton* pauseButton_ = nullptr;
    QToolButton* stopButton_ = nullptr;
    QToolButton* backButton_ = nullptr;
    QLabel* selectLabel_ = nullptr;
    QLabel* failedLabel_ = nullptr;
    CheckBoxCell* headerBox_ = nullptr;
    QPushButton* deleteButton_ = nullptr;
    QPointer<ProgressWindowController> progressWindow_;

    bool isScan_ = false;
    int selectAllButSt_ = 0;
    QTimer sortTimer_;
    dispatch::Receiver receiver_;  // the removal's delayed start
};

}  // namespace mm::app
