#pragma once
// Module 3, browser privacy cleaning: the scan page, the busy state while the catalogue is built, and the
// result page with the browsers (left) and the items of the highlighted one (right), their ticks and the
// clean. Browsers that run are closed first, when the user agrees. Scans and cleans are jobs; the screen
// changes only on the main queue.
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "app/browser/CloseBrowerWindowController.h"
#include "app/toolkit/ViewDelegate.h"
#include "core/browser/BrowerObj.h"
#include "core/browser/RunningBrowsers.h"
#include "core/common/Dispatch.h"
#include "core/common/Job.h"

class QLabel;
class QPushButton;
class QStackedWidget;
class QTableWidget;

namespace mm::app {
class CheckBoxCell;
}

namespace mm::app {

class SafariAccessNotice;

class InternetViewController : public QObject, public ViewDelegate, public CloseBrowerWindowControllerDelegate {
    Q_OBJECT
  public:
    InternetViewController();
    ~InternetViewController() override;

    QWidget* getView() override { return root_; }
    int getViewID() const override { return 3; }
    bool isCanClick() const override { return isCanClick_; }

    // The scan button: closes running browsers (when the user agrees) and builds the catalogue.
    void checkOpenBrower();
    void getBrowserArr();
    // The clean button: closes the ticked browsers that run (when the user agrees) and cleans.
    void cleanButtonAction();
    void closeBrowerButtonAction() override;
    void backHomeButtonAction();
    // A tick box: `table` 0 is the browser list, 1 the item list of the highlighted browser.
    void selectBrower(int table, int row);
    // A click on a browser row: it becomes the highlighted one.
    void browserRowAction(int row);

    // What tests look at.
    enum class Page { Scan, Busy, Result };
    Page page() const;
    const std::vector<mm::BrowerObjRef>& browserArr() const { return browserArr_; }
    int broSelectIndex() const { return broSelectIndex_; }
    QString nameLabelText() const;
    bool cleanButtonEnabled() const;
    QTableWidget* browserTable() const { return browserTable_; }
    QTableWidget* itemTable() const { return itemTable_; }
    bool cleaning() const;

    // How the modal windows are run (modally by default); tests answer them instead.
    void setCloseWindowRunner(std::function<void(CloseBrowerWindowController&)> run);
    void setNoticeRunner(std::function<void(SafariAccessNotice&)> run);
    // Who ends browser processes (the real one by default).
    void setProcessEnder(std::shared_ptr<mm::ProcessEnder> ender);

  private:
    void buildScanPage();
    void buildBusyPage();
    void buildResultPage();
    // Shows the close window for `running`; answers whether the user chose Close.
    bool askToClose(const mm::RunningBrowsers& running);
    void showResult(std::vector<mm::BrowerObjRef> browsers);
    void cleanBrowerFiles(std::vector<pid_t> ended);
    void itemCleaned(size_t browser, size_t item, const std::optional<std::string>& text);
    void cleanEnd(const std::vector<size_t>& cleanedBrowsers);
    void reloadTables();
    CheckBoxCell* tickBox(QTableWidget* table, int tableIndex, size_t row);
    void changeCleanButtonState();
    void changeDetail();

    QPointer<QWidget> root_;
    QStackedWidget* pages_ = nullptr;
    QWidget* scanPage_ = nullptr;
    QWidget* busyPage_ = nullptr;
    QWidget* resultPage_ = nullptr;
    QLabel* busyLabel_ = nullptr;
    QLabel* nameLabel_ = nullptr;
    QTableWidget* browserTable_ = nullptr;
    QTableWidget* itemTable_ = nullptr;
    QPushButton* cleanButton_ = nullptr;
    QPushButton* backButton_ = nullptr;
    std::unique_ptr<CloseBrowerWindowController> closeBroWC_;

    std::vector<mm::BrowerObjRef> browserArr_;
    int broSelectIndex_ = 0;
    std::vector<pid_t> allOpenId_;
    bool isClose_ = false;
    bool isCanClick_ = true;
    std::function<void(CloseBrowerWindowController&)> runCloseWindow_;
    std::function<void(SafariAccessNotice&)> runNotice_;
    std::shared_ptr<mm::ProcessEnder> ender_;

    // Declared last: the jobs are stopped and joined first, while the receiver still stands.
    dispatch::Receiver receiver_;
    Job endJob_;
    Job scanJob_;
    Job cleanJob_;
};

}  // namespace mm::app
