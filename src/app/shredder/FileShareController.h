#pragma once
// Module 6 of the main window, the file shredder: the user collects files and folders in a list (file
// panel or drop), marks the ones to destroy, confirms in the erase window, where the method can be
// chosen, and watches the erase; the destroyed entries then leave the list.
#include <QObject>
#include <QPointer>
#include <QStackedWidget>
#include <memory>
#include <string>
#include <vector>

#include "app/shredder/DragView.h"
#include "app/shredder/ShredProgressWindowController.h"
#include "app/toolkit/ViewDelegate.h"
#include "core/shredder/RemoveFileAndFolder.h"
#include "core/shredder/ShredList.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace mm::app {
class CheckBoxCell;
}

namespace mm::app {

class FileShareController final : public QObject,
                                  public ViewDelegate,
                                  public DragViewDelegate,
                                  public ShredProgressWindowControllerDelegate,
                                  public mm::RemoveFileAndFolderDelegate {
    Q_OBJECT
  public:
    // `typeOf` tells a path's file-system type (the host's by default).
    explicit FileShareController(mm::ShredList::FileSystemTypeOf typeOf = {});
    ~FileShareController() override;

    QWidget* getView() override { return view_; }
    int getViewID() const override { return 6; }
    bool isCanClick() const override { return isCanClick_; }

    // The panel (the drop area's click and the "添加" buttons).
    void selectFileButtonAction() override;
    void addFileButtonAction() { selectFileButtonAction(); }
    // Paths from a drop or the panel.
    void viewDragAction(const std::vector<std::string>& paths) override;
    void selectListButton(int row);
    void setAllSelectOrNoSelect();
    void emptyListButtonAction();
    void backHomeButtonAction() { emptyListButtonAction(); }
    void erasreButtonAction();

    // ShredProgressWindowControllerDelegate
    void doDeleteButtonClick() override;
    void cancelShred() override;
    // RemoveFileAndFolderDelegate
    void removeObjEnd(const std::vector<mm::FileObj>& items) override;
    void removeProgress(float progress, const std::string& path) override;
    void haveFailEraser() override;
    void removePassProgress(float progress, int pass, int passes) override;

    int returnSelectAllState() const { return list_.returnSelectAllState(); }
    void changeSelectAllButtonState();
    void showEndShred();

    // What tests look at.
    const std::vector<mm::FileObj>& entries() const { return list_.valueArr(); }
    const std::vector<mm::FileObj>& deleteErrorArr() const { return deleteErrorArr_; }
    bool onListPage() const { return view_ && view_->currentWidget() == listPage_; }
    QString headerImage() const;
    bool eraseEnabled() const;
    ShredProgressWindowController* eraseWindow() const { return window_; }
    QWidget* ntfsNotice() const { return ntfsNotice_; }
    QTableWidget* table() const { return table_; }
    // The erase tool the runs start (tests hand a stand-in; by default the one among the resources).
    void setEraserTool(std::string path) { eraserTool_ = std::move(path); }

  private:
    void buildDropPage();
    void buildListPage();
    void reloadList();
    void showNtfsNotice();

    QPointer<QStackedWidget> view_;
    QWidget* dropPage_ = nullptr;
    QWidget* listPage_ = nullptr;
    DragView* drag_ = nullptr;
    QTableWidget* table_ = nullptr;
    CheckBoxCell* headerBox_ = nullptr;
    QLabel* countLabel_ = nullptr;
    QPushButton* eraseButton_ = nullptr;
    QPointer<ShredProgressWindowController> window_;
    QPointer<QWidget> ntfsNotice_;

    mm::ShredList list_;
    std::vector<mm::FileObj> deleteErrorArr_;
    bool isCancel_ = false;
    bool isFailedEraser_ = false;
    bool isCanClick_ = true;
    std::string eraserTool_;
    std::unique_ptr<mm::RemoveFileAndFolder> runner_;
};

}  // namespace mm::app
