#pragma once
// Module 7, login items: the user's login items as rows with their icon, name and kind, a tick box and
// a remove button each; the add button puts files, folders or applications at the end of the list. The
// rows are rebuilt from the session's list whenever it may have changed (each navigation click, each
// change the list announces, each add).
#include <QObject>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/toolkit/ViewDelegate.h"
#include "core/common/Dispatch.h"
#include "core/common/Job.h"
#include "core/loginitems/LoginItemSelection.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace mm::app {
class CheckBoxCell;
}

namespace mm::app {

class StartupItemsViewController : public QObject, public ViewDelegate {
    Q_OBJECT
  public:
    StartupItemsViewController();
    ~StartupItemsViewController() override;

    QWidget* getView() override { return root_; }
    int getViewID() const override { return 7; }
    // Every navigation click asks; the list is read again each time.
    bool isCanClick() const override;

    void updateLoginItemsList();
    void addButtonAction();
    void setHideStar(int row);
    void setAllSelectOrNoSelect();
    void changeSelectAllButtonState();
    void removeButtonActoion();
    void removeItemsAction(int row);
    void loginItemsListDidChange();

    // How the add panel is shown: it answers the chosen paths (none when cancelled). A sheet on the main
    // window by default; tests answer for the user.
    std::function<std::vector<std::string>(const std::string& startFolder)> runOpenPanel;

    const mm::LoginItemSelection& selection() const { return selection_; }
    bool isScan() const { return isScan_; }
    bool isDeleteing() const { return isDeleteing_; }
    QTableWidget* tableView() const { return table_; }
    CheckBoxCell* headerBox() const { return headerBox_; }
    QPushButton* removeButton() const { return removeButton_; }

  private:
    void buildView();
    void reloadData();
    void rowsCollected(std::vector<ASLoginStartItemRef> rows);

    QWidget* root_ = nullptr;
    QTableWidget* table_ = nullptr;
    CheckBoxCell* headerBox_ = nullptr;
    QPushButton* removeButton_ = nullptr;
    QPushButton* addButton_ = nullptr;
    QLabel* emptyLabel_ = nullptr;

    mm::LoginItemSelection selection_;
    bool isScan_ = false;
    bool isDeleteing_ = false;
    dispatch::Receiver receiver_;
    Job refresh_;
    std::shared_ptr<void> observer_;  // released first: no change is announced to a screen being torn down
};

}  // namespace mm::app
