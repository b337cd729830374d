#pragma once
// The review of a removal: one row per bundle with its related entries below it, each with a tick box;
// the user unticks what should stay and presses Uninstall. The removal then runs behind the progress
// window, and the list screen is told when the user has seen the end.
#include <QPointer>
#include <vector>

#include "app/toolkit/ModalWindow.h"
#include "app/uninstall/UninstallProgressWindowController.h"
#include "core/common/Dispatch.h"
#include "core/uninstall/RelatedFilesRemoval.h"
#include "core/uninstall/RelatedFilesSelection.h"
#include "core/uninstall/RemovalProgress.h"

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace mm::app {

class RelatedFilesCleanDelegate {
  public:
    virtual ~RelatedFilesCleanDelegate() = default;
    virtual void completeCleanRelatedFiles() {}
};

class AMRelatedFilesWindowController final : public ModalWindow, private UninstallProgressDelegate {
    Q_OBJECT
  public:
    explicit AMRelatedFilesWindowController(QWidget* parent);
    ~AMRelatedFilesWindowController() override;

    void setAllRelaltedFiles(std::vector<std::vector<AMAppItemRef>> groups);
    void setDelegate(RelatedFilesCleanDelegate* delegate) { delegate_ = delegate; }

    void clickedDeleteBtn();
    void clickedCancelBtn();
    // A click on the tick box of an outline row.
    void selectRemoveLanguage(QTreeWidgetItem* row);
    void openOrClose(QTreeWidgetItem* row);
    void doRemove();

    const mm::RelatedFilesSelection& selection() const { return selection_; }
    QTreeWidget* outline() const { return outline_; }
    UninstallProgressWindowController* progressWindow() const { return uninstallPWC_; }
    bool removing() const { return removal_.running(); }

  private:
    void showProgress();
    void reloadOutline();
    void deleted(const AMAppItemRef& item, bool removed);
    void removalEnded();
    void showEndOfRemoval();
    void uninstallEnd() override;
    void stopRemoval() override;

    mm::RelatedFilesSelection selection_;
    mm::RemovalProgress progress_;
    std::vector<AMAppItemRef> sent_;
    RelatedFilesCleanDelegate* delegate_ = nullptr;
    QTreeWidget* outline_;
    QPushButton* deleteButton_;
    QPointer<UninstallProgressWindowController> uninstallPWC_;
    dispatch::Receiver receiver_;
    mm::RelatedFilesRemoval removal_;  // after the receiver: stopped before it goes
};

}  // namespace mm::app
