/*
 * Drives the large-file screen from choosing a folder through scanning and marking to removal. A
 * chosen or dropped folder goes to getRootNodeListWithPath(), which starts the controller's scan
 * and a timer; each tick runs reloadTreeList() until progress reaches 100 or the user stops. Marks
 * are written to the nodes, and the controller reports the total back through
 * changeSelectAllButtonState(). Removal passes through a confirmation, a delayed start and a
 * progress window, and ends in removeEnd(). isScan_ ties this together: while it is true, marking
 * and deleting are refused, and it is false during a pause as well.
 */
#include "app/largefiles/ListFileViewController.h"

#include <dirent.h>

#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "app/largefiles/FileTreeModel.h"
#include "app/largefiles/Texts.h"
#include "app/toolkit/CheckBoxCell.h"
#include "app/toolkit/FolderDropArea.h"
#include "app/toolkit/ImageButton.h"
#include "app/toolkit/ProgressBar.h"
#include "core/common/Dispatch.h"
#include "core/common/Log.h"
#include "core/largefiles/NodeSelection.h"
#include "core/largefiles/Progress.h"

namespace mm::app {

namespace {

using mm::Progress;

constexpr int kRedrawMilliseconds = 2000;

// Whether the folder holds at least one entry (an unreadable one holds none for us).
bool hasEntries(const QString& folder) {
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) return false;
    bool any = false;
    while (dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") {
            any = true;
            break;
        }
    }
    ::closedir(dir);
    return any;
}

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

}  // namespace

ListFileViewController::ListFileViewController(QWidget* parent)
    : QObject(parent), controller_(mm::Controller::getController()) {
    controller_.aDelegate = this;
    // The model must exist before buildListView(), which hands it to the tree view.
    model_ = new FileTreeModel(controller_, this);
    buildStartView(parent);
    buildListView(parent);
    sortTimer_.setInterval(kRedrawMilliseconds);
    connect(&sortTimer_, &QTimer::timeout, this, &ListFileViewController::reloadTreeList);
}

// The controller is shared and outlives this screen. If another delegate has taken over by now,
// its scan and tree are left alone.
ListFileViewController::~ListFileViewController() {
    if (controller_.aDelegate != this) return;
    // Nothing of the scan or the removal reaches a screen that is gone: the scan ends with it, and a
    // removal is asked to stop (it finds the tree it reports on gone).
    controller_.aDelegate = nullptr;
    // A paused walk has to be let go before the tree is cleared, or it could not notice that it
    // should end.
    if (Progress::shareInit().isScanPause()) Progress::shareInit().isContinue();
    controller_.stopRemove();
    controller_.clearTree();
}

void ListFileViewController::buildStartView(QWidget* parent) {
    startView_ = new QWidget(parent);
    startView_->setObjectName("lagFileStartView");
    auto* layout = new QVBoxLayout(startView_);
    auto* drop = new FolderDropArea("large_file@2x.png", startView_);
    auto* add = new QPushButton(text(largefilestexts::kAddButton), startView_);
    add->setObjectName("addButton");
    add->setFixedSize(140, 40);
    layout->addStretch();
    layout->addWidget(drop, 0, Qt::AlignCenter);
    layout->addSpacing(24);
    layout->addWidget(add, 0, Qt::AlignCenter);
    layout->addStretch();
    connect(add, &QPushButton::clicked, this, &ListFileViewController::selectFileButtonAction);
    connect(drop, &FolderDropArea::clicked, this, &ListFileViewController::selectFileButtonAction);
    connect(drop, &FolderDropArea::folderDropped, this, &ListFileViewController::getRootNodeListWithPath);
}

// Builds the page from top to bottom: progress row, header check box, tree, delete button. Bar,
// percentage, pause and stop share progressArea_, so hiding that one widget swaps them all for the
// selection text.
void ListFileViewController::buildListView(QWidget* parent) {
    listView_ = new QWidget(parent);
    listView_->setObjectName("lagFileListView");
    auto* layout = new QVBoxLayout(listView_);

    auto* top = new QHBoxLayout;
    backButton_ = new QToolButton(listView_);
    backButton_->setObjectName("backButton");
    backButton_->setIcon(listView_->style()->standardIcon(QStyle::SP_ArrowBack));
    progressArea_ = new QWidget(listView_);
    auto* progress = new QHBoxLayout(progressArea_);
    progress->setContentsMargins(0, 0, 0, 0);
    progressBar_ = new ProgressBar(progressArea_);
    progressBar_->setMinimumWidth(360);
    progressLabel_ = new QLabel(text(largefilestexts::kProgressStart), progressArea_);
    progressLabel_->setObjectName("progressLabel");
    progressLabel_->setMinimumWidth(56);
    pauseButton_ = new ImageButton(largefilestexts::kPauseImage, progressArea_);
    pauseButton_->setObjectName("pauseButton");
    pauseButton_->setFixedSize(24, 24);
    stopButton_ = new QToolButton(progressArea_);
    stopButton_->setObjectName("stopButton");
    stopButton_->setIcon(listView_->style()->standardIcon(QStyle::SP_MediaStop));
    progress->addWidget(progressBar_, 1);
    progress->addWidget(progressLabel_);
    progress->addWidget(pauseButton_);
    progress->addWidget(stopButton_);
    selectLabel_ = new QLabel(listView_);
    selectLabel_->setObjectName("selectLabel");
    failedLabel_ = new QLabel(listView_);
    failedLabel_->setObjectName("failedLabel");
    failedLabel_->setStyleSheet("color: #d0021b;");
    failedLabel_->hide();
    top->addWidget(backButton_);
    top->addWidget(progressArea_, 1);
    top->addWidget(selectLabel_);
    top->addStretch();
    top->addWidget(failedLabel_);
    layout->addLayout(top);

    auto* header = new QHBoxLayout;
    headerBox_ = new CheckBoxCell(listView_);
    headerBox_->setObjectName("headerCheckBox");
    header->addWidget(headerBox_);
    header->addStretch();
    layout->addLayout(header);

    tree_ = new QTreeView(listView_);
    tree_->setObjectName("fileTree");
    tree_->setModel(model_);
    tree_->setHeaderHidden(true);
    tree_->setUniformRowHeights(true);  // cheap layout of levels with many thousand rows
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->setExpandsOnDoubleClick(true);
    tree_->header()->setStretchLastSection(false);
    tree_->header()->setMinimumSectionSize(24);
    tree_->setColumnWidth(kFileCheckBoxColumn, 56);
    tree_->setColumnWidth(kFileNameColumn, 260);
    tree_->setColumnWidth(kFileSizeColumn, 90);
    tree_->setColumnWidth(kFilePathColumn, 340);
    tree_->setColumnWidth(kFileOpenFinderColumn, 32);
    tree_->setColumnWidth(kFilePreviewColumn, 32);
    layout->addWidget(tree_, 1);

    auto* bottom = new QHBoxLayout;
    deleteButton_ = new QPushButton(text(largefilestexts::kDeleteButton), listView_);
    deleteButton_->setObjectName("deleteButton");
    deleteButton_->setFixedSize(120, 36);
    // Stays off until changeSelectAllButtonState() reports a state other than 0.
    deleteButton_->setEnabled(false);
    bottom->addStretch();
    bottom->addWidget(deleteButton_);
    layout->addLayout(bottom);

    connect(backButton_, &QToolButton::clicked, this, &ListFileViewController::backButtonAction);
    connect(pauseButton_, &QAbstractButton::clicked, this, &ListFileViewController::pauseButtonAction);
    connect(stopButton_, &QToolButton::clicked, this, &ListFileViewController::stopScanButtonAction);
    connect(headerBox_, &QAbstractButton::clicked, this, &ListFileViewController::setAllSelectOrNoSelect);
    connect(deleteButton_, &QPushButton::clicked, this, &ListFileViewController::deleteFiles);
    connect(tree_, &QTreeView::clicked, this, &ListFileViewController::clickedCell);
    // The view's open and closed state is copied to the node, because marking a folder depends on
    // it.
    connect(tree_, &QTreeView::expanded, this, [this](const QModelIndex& index) { expanded(index, true); });
    connect(tree_, &QTreeView::collapsed, this, [this](const QModelIndex& index) { expanded(index, false); });
}

// The dialog is opened without blocking, so the choice arrives later through filesSelected; it
// deletes itself when closed, whether or not a folder was chosen.
void ListFileViewController::selectFileButtonAction() {
    auto* panel = new QFileDialog(startView_->window(), text(largefilestexts::kPanelTitle));
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setFileMode(QFileDialog::Directory);
    panel->setOption(QFileDialog::ShowDirsOnly);
    panel->setOption(QFileDialog::DontUseNativeDialog);  // so the button can say "选择"
    panel->setLabelText(QFileDialog::Accept, text(largefilestexts::kPanelButton));
    panel->setWindowModality(Qt::WindowModal);
    connect(panel, &QFileDialog::filesSelected, this, [this](const QStringList& folders) {
        if (!folders.isEmpty()) getRootNodeListWithPath(folders.front());
    });
    panel->open();
}

bool ListFileViewController::getRootNodeListWithPath(const QString& folder) {
    // Checked before anything is touched, so a refused folder leaves the current page and tree as
    // they were.
    if (!hasEntries(folder)) return false;
    selectLabel_->hide();
    failedLabel_->hide();
    progressArea_->show();
    progressLabel_->setText(text(largefilestexts::kProgressStart));
    progressBar_->setValue(0);
    // Drops the cached rows, which are keyed by nodes of the old tree, before the controller
    // replaces it. The second reset afterwards makes the view read the new top level.
    model_->resetTree();
    // The path travels as the bytes the file system uses, not as display text.
    controller_.eumeAllRootFileNodeWithRootArr(QFile::encodeName(folder).toStdString());
    model_->resetTree();
    // A new tree starts at its top left, whatever the last one was scrolled to.
    tree_->horizontalScrollBar()->setValue(0);
    tree_->verticalScrollBar()->setValue(0);
    // The list page: scanning, with the redraw timer running.
    isScan_ = true;
    showScanning(true);
    sortTimer_.start();
    if (delegate) delegate->showDetailPage();
    return true;
}

// The progress row and the selection text take turns in the same place. The pause picture is put
// back too, since the last scan may have left the play picture there.
void ListFileViewController::showScanning(bool scanning) {
    progressArea_->setVisible(scanning);
    selectLabel_->setVisible(!scanning);
    stopButton_->setEnabled(true);
    pauseButton_->setImageName(largefilestexts::kPauseImage);
}

// Runs on each timer tick and also directly after a stop or on the way back. Those two clear
// isScan_ first, so they get the repaint without the progress part.
void ListFileViewController::reloadTreeList() {
    model_->redraw();
    // The model sends no change signal for grown sizes or changed marks, so the visible rows are
    // repainted even when redraw() moved nothing.
    tree_->viewport()->update();
    // During a pause the timer goes on, but the bar and the percentage keep their last values.
    if (!isScan_) return;
    stopButton_->setEnabled(true);
    stopButton_->show();
    const float progress = controller_.getProgress();
    progressLabel_->setText(QString::fromStdString(mm::format(largefilestexts::kProgressFormat, progress)));
    // The bar takes whole numbers, cut and not rounded: 99.7 shows as 99, so a full bar means the
    // scan has really reached 100.
    progressBar_->setValue(static_cast<int>(progress));
    if (progress >= 100) {
        isScan_ = false;
        backButton_->setEnabled(true);
        sortTimer_.stop();
        selectLabel_->show();
        progressArea_->hide();
        setSelectedText(text(largefilestexts::kSelectedAfterScan));
    }
}

// isContinue() switches between paused and running and answers whether the walk is now paused.
// Clearing isScan_ for a pause is what lets the user mark and delete in the part found so far.
void ListFileViewController::pauseButtonAction() {
    const bool paused = Progress::shareInit().isContinue();
    isScan_ = !paused;
    pauseButton_->setImageName(paused ? largefilestexts::kPlayImage : largefilestexts::kPauseImage);
}

void ListFileViewController::stopScanButtonAction() {
    stopButton_->setEnabled(false);
    sortTimer_.stop();
    // Called only when paused, because on a running walk the same call would pause it.
    if (Progress::shareInit().isScanPause()) Progress::shareInit().isContinue();
    pauseButton_->setImageName(largefilestexts::kPauseImage);
    controller_.stopScan();
    // Must come before reloadTreeList() below, which would otherwise treat the scan as still
    // running and write progress again.
    isScan_ = false;
    progressArea_->hide();
    selectLabel_->show();
    backButton_->setEnabled(true);
    stopButton_->setEnabled(true);
    reloadTreeList();
    setSelectedText(text(largefilestexts::kSelectedAfterStop));
}

// Takes the screen back to an empty state in a fixed order: marks, walk, timer, rows, then the
// tree itself. Also reached from removeEnd() when nothing is left to show.
void ListFileViewController::backButtonAction() {
    changeSelectAllButtonState(0, 0);
    // A paused walk is released first so that it can see the stop and end.
    if (Progress::shareInit().isScanPause()) Progress::shareInit().isContinue();
    pauseButton_->setImageName(largefilestexts::kPauseImage);
    isScan_ = false;
    sortTimer_.stop();
    // The rows are forgotten before clearTree(), since the indexes and the cache refer to its
    // nodes.
    model_->resetTree();
    controller_.clearTree();
    failedLabel_->hide();
    reloadTreeList();
    if (delegate) delegate->listFileBackButtonAction();
}

void ListFileViewController::setAllSelectOrNoSelect() {
    if (isScan_) return;
    // A half-checked header counts as not yet full: states 0 and 2 select everything, state 1
    // clears everything.
    controller_.selectAllFileNode(selectAllButSt_ != 1);
}

// Revealing a file comes first and works during a scan; marking waits until isScan_ is false.
void ListFileViewController::clickedCell(const QModelIndex& index) {
    if (!index.isValid()) return;
    FileNode* node = FileTreeModel::nodeOf(index);
    if (index.column() == kFileOpenFinderColumn) {
        controller_.openFileWithFileNode(node);
        return;
    }
    if (index.column() != kFileCheckBoxColumn || isScan_ || FileTreeModel::checkBoxImage(*node).isEmpty())
        return;
    // A half-marked folder (2) becomes fully marked (1) on a click, as an empty one (0) does; a
    // marked one is cleared.
    const bool selected = node->state != 1;
    if (node->isExpand()) {
        controller_.changeSelectWithNode(node, selected);
    } else {
        // A collapsed folder takes the mark alone, without a walk through its contents; expanded()
        // passes it on when the folder opens.
        node->state = selected ? 1 : 0;
    }
    // The folders above must be worked out again in both cases, since one changed child can make
    // them full, half or empty.
    controller_.changeFatherNodeSelectStateWithFileNode(node, selected);
}

void ListFileViewController::expanded(const QModelIndex& index, bool open) {
    FileNode* node = FileTreeModel::nodeOf(index);
    node->setExpand(open);
    // A collapsed folder's children catch up with its mark when it opens.
    if (open && node->state != 2) controller_.changeSelectWithNode(node, node->state == 1);
}

// Keeps the state for the next header click and shows it in three places. With state 2 and count 3
// the box is half checked, deletion is possible and the text is formatted with 3.
void ListFileViewController::changeSelectAllButtonState(int state, int count) {
    selectAllButSt_ = state;
    headerBox_->setCheckState(state == 1   ? CheckState::All
                              : state == 2 ? CheckState::Some
                                           : CheckState::None);
    deleteButton_->setEnabled(state != 0);
    setSelectedText(QString::fromStdString(mm::format(largefilestexts::kSelectedFormat, count)));
}

void ListFileViewController::setSelectedText(const QString& shown) {
    selectLabel_->setText(shown);
}

// Removes nothing itself; the dialog calls back into deleteFileButtonAction() through its
// delegate.
void ListFileViewController::deleteFiles() {
    if (isScan_) return;
    auto* confirm = new MarkSureDeleteWC(text(largefilestexts::kConfirmMessage), {}, listView_->window());
    confirm->setAttribute(Qt::WA_DeleteOnClose);
    confirm->delegate = this;
    confirm->open();
}

void ListFileViewController::deleteFileButtonAction() {
    dispatch::mainAfter(receiver_, std::chrono::milliseconds(500), [this] {
        failedLabel_->hide();
        // The window must exist before the removal starts, because changeProgressWithPoint() looks
        // for it to decide where a report goes. It is only hidden at the end, so a later removal
        // uses it again.
        if (!progressWindow_) progressWindow_ = new ProgressWindowController(listView_->window());
        progressWindow_->delegate = this;
        controller_.deleteFilesWithDic();
        progressWindow_->open();
    });
}

// Both ways lead to removeEnd() once: the window calls it when it receives 100, and without a
// window it is called here. Calling it in both places would finish the removal twice.
void ListFileViewController::changeProgressWithPoint(int point, const std::string& path) {
    if (progressWindow_) {
        progressWindow_->changeProgressValue(point, path);
    } else if (point >= 100) {
        removeEnd();
    }
}

void ListFileViewController::removeFailedWithCount(int count) {
    failedLabel_->setText(QString::fromStdString(mm::format(largefilestexts::kRemoveFailedFormat, count)));
    failedLabel_->show();
}

// Passes on the wish to stop; the window is not closed here.
void ListFileViewController::stopRemove() {
    controller_.stopRemove();
}

// The redraw comes first so that removed nodes lose their rows before the top level is checked. If
// entries remain, the list stays open with them; if none do, the start page returns.
void ListFileViewController::removeEnd() {
    model_->redraw();
    if (controller_.aRootArr().empty()) backButtonAction();
}

}  // namespace mm::app
