#pragma once
// Module 8 of the main window: the disk list (internal, then external volumes) and the operations on
// the selected volume — open, mount or unmount, eject, rename, format and first aid — each through the
// disk tool, with its confirmations. The list's loading and every operation run as jobs of this
// controller and report back to its receiver, so nothing outlives it.
//
// For the shell (DiskVolumeSource): getallVolumes() may be called from any thread (the first load
// is asked right after the controller is made); allVolumeArr() is answered on the GUI thread.
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "app/disks/DiskRowView.h"
#include "app/disks/FirstAidWindows.h"
#include "app/disks/MakeSureFormatViewController.h"
#include "app/disks/RenameViewController.h"
#include "app/toolkit/ModuleHooks.h"
#include "app/toolkit/ViewDelegate.h"
#include "core/common/Dispatch.h"
#include "core/common/Job.h"
#include "core/disks/FirstAid.h"
#include "core/disks/VolumeInventory.h"
#include "core/disks/WatchMountUnmount.h"

class QLabel;
class QListWidget;
class QWidget;

namespace mm::app {

class DiskViewController final : public QObject,
                                 public ViewDelegate,
                                 public DiskVolumeSource,
                                 public RenameVCDelegate,
                                 public MakeSureFormatVCDelegate,
                                 public FormatEndVCDelegate,
                                 public FristAidVCDelegate,
                                 public ShowAidVCDelegate {
    Q_OBJECT
  public:
    explicit DiskViewController(std::shared_ptr<platform::MountEventSource> mountEvents = platform::mountEventSource());
    ~DiskViewController() override;

    QWidget* getView() override { return view_; }
    int getViewID() const override { return 8; }
    bool isCanClick() const override { return isCanClick_; }
    DiskVolumeSource* diskVolumeSource() override { return this; }

    void getallVolumes() override;
    std::vector<VolumeSummary> allVolumeArr() const override;

    // The table: the grouped rows, selection (headers refused), the selected row's volume.
    int numberOfRows() const;
    bool selectRow(int row);
    int selectIndex() const { return selectIndex_; }
    const mm::VolumeObj* selectVolume() const;
    DiskRowView* rowView(int row) const;
    int rowHeight(int row) const { return row == selectIndex_ ? 88 : 44; }

    void OpenButtonAction();
    void mountButtonAction();
    void ejectButtonAction();
    void showRenameWindow();
    void formatButtonAction();
    void aidtButAction();

    void makeSureToChangeName(const QString& name) override;
    void makeSureToFormatSelectVolumeWithName(const QString& name, const QString& type) override;
    void formatEndClosed() override;
    void checkDiskAction() override;
    void repairDiskAction() override;
    void closeShowAidWindow() override;

    // The dialogs, while open (tests look at them).
    RenameViewController* renameVC() const { return renameVC_.get(); }
    MakeSureFormatViewController* makeSureFormatVC() const { return makeSureFormatVC_.get(); }
    FormatEndViewController* formatEndVC() const { return formatEndVC_.get(); }
    FristAidViewController* fristAidVC() const { return fristAidVC_.get(); }
    ShowAidViewControllrt* showAidVC() const { return showAidVC_.get(); }
    // How a dialog is shown: modally by default; tests show it without waiting.
    using DialogRunner = std::function<void(ModalWindow&)>;
    void setDialogRunner(DialogRunner runner) { runDialog_ = std::move(runner); }
    // What the user was last told about a refused operation ("" when nothing).
    QString noticeText() const;
    // Waits for a running operation or first aid (tests).
    void waitForWork();
    const mm::VolumeInventory& inventory() const { return inventory_; }

  private:
    void buildView();
    void listChanged();
    void reloadTable();
    void rowAction(RowAction action);
    // Runs `operation` as the controller's job; `done` gets its answer on the main queue.
    bool runOperation(std::function<bool()> operation, std::function<void(bool)> done);
    void present(ModalWindow& dialog);
    void tell(const QString& text);
    void startFirstAid(bool repair);
    void showFormatEndWindow(bool succeeded);

    QPointer<QWidget> view_;
    QListWidget* table_ = nullptr;
    QLabel* notice_ = nullptr;

    mm::VolumeInventory inventory_;
    mm::WatchMountUnmount watcher_;
    int selectIndex_ = -1;
    bool isMount_ = false;
    bool isCanClick_ = false;
    // The volume the open dialog is about, as the user chose it.
    std::optional<mm::VolumeObj> chosen_;

    std::unique_ptr<RenameViewController> renameVC_;
    std::unique_ptr<MakeSureFormatViewController> makeSureFormatVC_;
    std::unique_ptr<FormatEndViewController> formatEndVC_;
    std::unique_ptr<FristAidViewController> fristAidVC_;
    std::unique_ptr<ShowAidViewControllrt> showAidVC_;
    DialogRunner runDialog_;

    Job operation_;
    mm::FirstAid firstAid_;
    dispatch::Receiver receiver_;
};

}  // namespace mm::app
