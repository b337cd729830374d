/*
 * Shows the inventory's volumes as a list and carries out the actions of the selected row.
 * Inventory changes arrive in listChanged, which resets the selection and has reloadTable rebuild
 * the rows; button clicks come back through rowAction. Rename, format and first aid copy the
 * volume into chosen_ before their window opens, and the later steps work on that copy. Mount,
 * eject, rename and format share runOperation, which admits one at a time and reports back through
 * receiver_.
 */
#include "app/disks/DiskViewController.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>
#include <chrono>

#include "app/disks/Texts.h"
#include "app/toolkit/Style.h"
#include "platform/Workspace.h"

namespace mm::app {

using mm::VolumeObj;

namespace {
QString qs(const std::string& text) {
    return QString::fromStdString(text);
}
}  // namespace

DiskViewController::DiskViewController(std::shared_ptr<platform::MountEventSource> mountEvents)
    : inventory_([this] { listChanged(); }), watcher_(std::move(mountEvents)) {
    // The widgets must exist before notifications are registered, since an event leads through
    // getallVolumes and listChanged to reloadTable, which does nothing without a view.
    buildView();
    // Every mount or unmount anywhere in the system asks for a refresh (the guards apply).
    watcher_.addObserver([this](const std::string&, const std::vector<std::string>&) { getallVolumes(); });
    watcher_.registerNotifications();
}

DiskViewController::~DiskViewController() {
    // The operations do not look at the stop token, so a disk operation that has begun is not cut
    // short by this.
    operation_.stop();
    // Once the view has been placed in a parent widget, that parent deletes it; deleting it here
    // too would free it twice.
    if (view_ && !view_->parent()) delete view_;
}

void DiskViewController::buildView() {
    view_ = new QWidget;
    auto* column = new QVBoxLayout(view_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    table_ = new QListWidget(view_);
    table_->setFrameShape(QFrame::NoFrame);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    table_->setStyleSheet("QListWidget::item:selected { background: #eef7ed; }");
    column->addWidget(table_);
    notice_ = new QLabel(view_);
    notice_->setWordWrap(true);
    notice_->setContentsMargins(16, 6, 16, 8);
    notice_->setStyleSheet("color: #c0392b;");
    notice_->hide();
    column->addWidget(notice_);
    // The table is the context object, so the connection ends with it.
    QObject::connect(table_, &QListWidget::itemClicked, table_, [this](QListWidgetItem* item) {
        if (!selectRow(table_->row(item))) reloadTable();  // a header keeps the previous selection
    });
}

void DiskViewController::getallVolumes() {
    inventory_.getallVolumes();
}

std::vector<VolumeSummary> DiskViewController::allVolumeArr() const {
    std::vector<VolumeSummary> summaries;
    for (const auto& v : inventory_.allVolumeArr()) summaries.push_back({v.volumeName, v.volumeFreeSize, v.volumeMountPoint});
    return summaries;
}

void DiskViewController::listChanged() {
    isCanClick_ = true;
    // The old index is not carried over, since after a rescan the same number could mean another
    // volume. During a scan it is -1, so no row is selected and no row gets buttons.
    selectIndex_ = inventory_.isScanV() ? -1 : inventory_.grouped().firstVolumeRow;
    reloadTable();
}

int DiskViewController::numberOfRows() const {
    return static_cast<int>(inventory_.grouped().rows.size());
}

// The result points into the inventory and can be null. Callers that start a job copy the volume
// first, because a refresh may replace the entry while the job runs.
const VolumeObj* DiskViewController::selectVolume() const {
    return inventory_.volumeAtRow(selectIndex_);
}

// Refuses rows without a volume, such as headers, and leaves the selection untouched. A valid row
// is rebuilt with its buttons, and the previously selected one loses them.
bool DiskViewController::selectRow(int row) {
    if (!inventory_.volumeAtRow(row)) return false;
    selectIndex_ = row;
    reloadTable();
    return true;
}

DiskRowView* DiskViewController::rowView(int row) const {
    if (!table_ || row < 0 || row >= table_->count()) return nullptr;
    return qobject_cast<DiskRowView*>(table_->itemWidget(table_->item(row)));
}

// Table rows and grouped rows share their numbering, so a header takes up an index as well.
// Clearing the table also deletes the old row widgets; pointers obtained from rowView are invalid
// afterwards.
void DiskViewController::reloadTable() {
    if (!view_) return;
    table_->clear();
    const auto& grouped = inventory_.grouped();
    const VolumeObj* selected = selectVolume();
    for (int row = 0; row < numberOfRows(); ++row) {
        auto* item = new QListWidgetItem(table_);
        DiskRowView* cell = nullptr;
        if (grouped.rows[row].isHeader()) {
            // Enabled but not selectable: a header still reports clicks, yet cannot become the
            // highlighted row.
            item->setFlags(Qt::ItemIsEnabled);
            cell = new DiskRowView(
                QString::fromUtf8(row == 0 ? diskstexts::kInternalDisks : diskstexts::kExternalDisks));
        } else {
            const VolumeObj& v = *inventory_.volumeAtRow(row);
            std::optional<mm::RowButtons> buttons;
            if (row == selectIndex_ && selected) {
                buttons = mm::rowButtons(v, *selected);
                // Remembers which title the mount button shows, so that mountButtonAction does
                // what the user read on it.
                isMount_ = buttons->mountShowsUnmount;
            }
            // The row reads the button set only while it is being constructed, so a pointer to
            // this loop's local is enough.
            cell = new DiskRowView(v, buttons ? &*buttons : nullptr);
            QObject::connect(cell, &DiskRowView::actionChosen, cell, [this](RowAction a) { rowAction(a); });
        }
        item->setSizeHint(QSize(0, rowHeight(row)));
        table_->setItemWidget(item, cell);
    }
    // Clearing the table dropped the highlight, so it is set again here.
    if (selectIndex_ >= 0) table_->setCurrentRow(selectIndex_);
}

void DiskViewController::rowAction(RowAction action) {
    switch (action) {
        case RowAction::Rename: return showRenameWindow();
        case RowAction::Format: return formatButtonAction();
        case RowAction::Eject: return ejectButtonAction();
        case RowAction::Open: return OpenButtonAction();
        case RowAction::Mount: return mountButtonAction();
        case RowAction::FirstAid: return aidtButAction();
    }
}

// A runner that has been set replaces the modal run, so a window can be answered without being
// shown.
void DiskViewController::present(ModalWindow& dialog) {
    if (runDialog_) runDialog_(dialog);
    else dialog.runModal();
}

// An empty text hides the label, which is how runOperation clears the message of the previous
// operation.
void DiskViewController::tell(const QString& text) {
    if (!notice_) return;
    notice_->setText(text);
    notice_->setVisible(!text.isEmpty());
}

QString DiskViewController::noticeText() const {
    return notice_ ? notice_->text() : QString();
}

// False means that another operation is running and that neither function will be called; a caller
// with a window open must then close it itself.
bool DiskViewController::runOperation(std::function<bool()> operation, std::function<void(bool)> done) {
    if (operation_.running()) return false;  // one disk operation at a time
    tell({});
    // Shared because both lambdas outlive this call: the work writes the result and the completion
    // reads it. It starts as false, so only a reported success counts as one.
    auto ok = std::make_shared<bool>(false);
    operation_.start([operation = std::move(operation), ok](std::stop_token) { *ok = operation(); }, receiver_,
                     [done = std::move(done), ok] { done(*ok); });
    return true;
}

void DiskViewController::waitForWork() {
    operation_.join();
    firstAid_.waitUntilDone();
}

void DiskViewController::OpenButtonAction() {
    const VolumeObj* v = selectVolume();
    // A volume that is not mounted has no folder to open.
    if (!v || v->volumeMountPoint.empty()) return;
    if (!platform::workspace().openFile(v->volumeMountPoint))
        tell(QString::fromUtf8(diskstexts::kOpenFailed).arg(qs(v->volumeName)));
}

void DiskViewController::mountButtonAction() {
    const VolumeObj* selected = selectVolume();
    if (!selected || selected->volumePath.empty()) return;
    const VolumeObj v = *selected;
    // Read before the flip below: with Unmount on the button isMount_ is true, so this job
    // unmounts.
    const bool unmount = isMount_;
    isMount_ = !isMount_;
    runOperation(
        [v, unmount] { return unmount ? mm::unmountVolume(v) : mm::mountVolume(v); },
        [this, v, unmount](bool ok) {
            if (!ok)
                tell(QString::fromUtf8(unmount ? diskstexts::kUnmountFailed : diskstexts::kMountFailed)
                         .arg(qs(v.volumeName)));
            // The list is read again after a failure too, so that the row shows the volume's real
            // state and not the flipped flag.
            inventory_.changeBeginValue();
            getallVolumes();
        });
}

void DiskViewController::ejectButtonAction() {
    const VolumeObj* selected = selectVolume();
    if (!selected || selected->diskUUID.empty()) return;
    const VolumeObj v = *selected;
    runOperation([v] { return mm::ejectVolume(v); },
                 [this, v](bool ok) {
                     // A refused eject leaves the list as it is and says so.
                     if (!ok) return tell(QString::fromUtf8(diskstexts::kEjectFailed).arg(qs(v.volumeName)));
                     getallVolumes();
                 });
}

void DiskViewController::showRenameWindow() {
    const VolumeObj* v = selectVolume();
    if (!v) return;
    // The name typed later applies to this copy, even if the list or the selection changes while
    // the window is open.
    chosen_ = *v;
    renameVC_ = std::make_unique<RenameViewController>(qs(v->volumeName), this);
    present(*renameVC_);
}

void DiskViewController::makeSureToChangeName(const QString& typed) {
    if (!chosen_) return;
    const VolumeObj v = *chosen_;
    const auto name = mm::renameName(v, typed.toStdString());
    // No usable name came out of the typed text: no job starts and the row is drawn again as it
    // was.
    if (!name) return reloadTable();
    runOperation([v, name = *name] { return mm::renameVolume(v, name); },
                 [this, v, name = *name](bool ok) {
                     if (!ok) {
                         // The tool refused: the row keeps its name.
                         tell(QString::fromUtf8(diskstexts::kRenameFailed).arg(qs(v.volumeName), qs(name)));
                         return reloadTable();
                     }
                     // Looked up again by path, since the list may have been rebuilt during the
                     // job; a volume that has gone is skipped. Renaming Old to New turns
                     // /Volumes/Old into /Volumes/New, while a mount point such as /media/disk
                     // stays.
                     if (VolumeObj* listed = inventory_.findVolume(v.volumePath)) {
                         listed->volumeName = name;
                         // Where volumes live under /Volumes their folder follows the name; this host keeps
                         // its own.
                         if (listed->volumeMountPoint.rfind("/Volumes/", 0) == 0)
                             listed->volumeMountPoint = "/Volumes/" + name;
                     }
                     reloadTable();
                 });
}

void DiskViewController::formatButtonAction() {
    const VolumeObj* v = selectVolume();
    // The system volume is refused before any window opens, and once more after the confirmation.
    if (!v || v->volumeMountPoint == "/") return;
    chosen_ = *v;
    makeSureFormatVC_ = std::make_unique<MakeSureFormatViewController>(this);
    makeSureFormatVC_->setName(qs(v->volumeName), qs(v->diskType));
    present(*makeSureFormatVC_);
}

void DiskViewController::makeSureToFormatSelectVolumeWithName(const QString& name, const QString& type) {
    // Only the volume the user chose and confirmed, and only while it is still the one listed there.
    const VolumeObj* listed = chosen_ ? inventory_.findVolume(chosen_->volumePath) : nullptr;
    // A matching path is not enough, since another disk may have taken it over: with the same
    // volumePath but a different diskUUID the format is refused. It is also refused during a scan,
    // when the list may be about to change.
    if (!listed || listed->diskUUID != chosen_->diskUUID || chosen_->volumeMountPoint == "/" || inventory_.isScanV()) {
        if (makeSureFormatVC_) makeSureFormatVC_->closeWindow();
        tell(QString::fromUtf8(diskstexts::kVolumeChanged));
        return;
    }
    const VolumeObj v = *chosen_;
    const auto plan = mm::planFormat(v, name.toStdString(), type.toStdString());
    const bool started = runOperation([v, plan] { return mm::formatVolume(v, plan); },
                                      [this](bool ok) {
                                          // The window is closed on success and failure alike; the
                                          // result window follows a second later.
                                          if (makeSureFormatVC_) makeSureFormatVC_->closeWindow();
                                          dispatch::mainAfter(receiver_, std::chrono::seconds(1),
                                                              [this, ok] { showFormatEndWindow(ok); });
                                      });
    // When the operation was not admitted its completion never runs, so the window has to be
    // closed here.
    if (!started && makeSureFormatVC_) makeSureFormatVC_->closeWindow();
}

void DiskViewController::showFormatEndWindow(bool succeeded) {
    // The confirmation window is destroyed only here, a second after it was closed.
    makeSureFormatVC_.reset();
    inventory_.changeBeginValue();
    formatEndVC_ = std::make_unique<FormatEndViewController>(
        QString::fromUtf8(succeeded ? diskstexts::kFormatDone : diskstexts::kFormatFailed), this);
    present(*formatEndVC_);
}

void DiskViewController::formatEndClosed() {
    getallVolumes();
}

void DiskViewController::aidtButAction() {
    const VolumeObj* v = selectVolume();
    if (!v) return;
    chosen_ = *v;
    fristAidVC_ = std::make_unique<FristAidViewController>(this);
    fristAidVC_->changeAidDiskName(qs(v->volumeName));
    present(*fristAidVC_);
}

void DiskViewController::checkDiskAction() {
    startFirstAid(false);
}

void DiskViewController::repairDiskAction() {
    startFirstAid(true);
}

void DiskViewController::startFirstAid(bool repair) {
    // Needs a volume chosen by aidtButAction, and lets only one check or repair run at a time.
    if (!chosen_ || firstAid_.running()) return;
    // A copy, so that a later change of chosen_ cannot alter the name used in the run or the
    // verdict.
    const std::string name = chosen_->volumeName;
    showAidVC_ = std::make_unique<ShowAidViewControllrt>(this);
    // Scheduled before present(), which may not return until the window is closed. The callbacks
    // are set up inside and test showAidVC_ each time, as output can arrive when there is no
    // window.
    dispatch::mainAfter(receiver_, std::chrono::seconds(1), [this, repair, name] {
        mm::FirstAidEvents events;
        events.changeShowOutPut = [this](const std::string& text) {
            if (showAidVC_) showAidVC_->changeShowOutPut(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
        };
        events.setProgressValue = [this](double percent) {
            if (showAidVC_) showAidVC_->setProgressValue(percent);
        };
        events.finished = [this, name](bool ok, const std::string& error) {
            // Three outcomes: success names the volume, a failure with an error text quotes it,
            // and a failure with an empty text gets the plain sentence.
            if (!showAidVC_) return;
            // The bar ends at 100 either way; the verdict says how it went.
            QString verdict = ok              ? QString::fromUtf8(diskstexts::kVerdictGood).arg(qs(name))
                              : error.empty() ? QString::fromUtf8(diskstexts::kVerdictFailedPlain)
                                              : QString::fromUtf8(diskstexts::kVerdictFailed).arg(qs(error));
            showAidVC_->changeShowOutPut(verdict);
        };
        firstAid_.start(repair, name, receiver_, std::move(events));
    });
    present(*showAidVC_);
}

void DiskViewController::closeShowAidWindow() {
    getallVolumes();
}

}  // namespace mm::app
