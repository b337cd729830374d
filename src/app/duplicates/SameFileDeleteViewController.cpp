/*
 * Runs the duplicate screen from choosing a folder through searching and marking to removing the
 * marked copies. Search and removal work in background jobs, while all widgets and trees are
 * changed on the GUI thread. A finished search hands its tree to categories_; showRoot puts one of
 * the category roots into the model, and selection_ records the marks. searching_ and isCanClick_
 * keep the two jobs apart: neither starts while the other runs. Progress is polled by a timer, and
 * the results of both jobs come back through receiver_.
 */
#include "app/duplicates/SameFileDeleteViewController.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QTreeView>
#include <QVBoxLayout>
#include <condition_variable>
#include <mutex>

#include "app/duplicates/DuplicateOutlineModel.h"
#include "app/duplicates/Texts.h"
#include "app/toolkit/CheckBoxCell.h"
#include "app/toolkit/FolderDropArea.h"
#include "app/toolkit/NamedImage.h"
#include "app/toolkit/ProgressBar.h"
#include "app/toolkit/Style.h"
#include "core/common/Dispatch.h"
#include "core/removal/EuAuthorization.h"
#include "platform/Environment.h"
#include "platform/Workspace.h"

namespace mm::app {

namespace t = duplicatetexts;

namespace {

QString qs(const char* text) {
    return QString::fromUtf8(text);
}
QString qs(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QWidget* topWindow() {
    return QApplication::activeWindow();
}

}  // namespace

SameFileDeleteViewController::SameFileDeleteViewController(SameFileDeleteDelegate* delegate)
    : delegate_(delegate), startView_(new QWidget), progressView_(new QWidget), resultView_(new QWidget) {
    // The desktop_ functions separate dialogs and file removal from the logic of the screen, so
    // each can be replaced on its own. This one waits for the answer, and only the OK button
    // counts as yes; closing the box in another way does not.
    desktop_.confirmEveryCopy = [] {
        QMessageBox box(QMessageBox::Warning, QString(), qs(t::kMarkEveryCopy), QMessageBox::NoButton,
                        topWindow());
        box.setInformativeText(QStringLiteral(" "));
        QPushButton* ok = box.addButton(qs(t::kOK), QMessageBox::AcceptRole);
        box.addButton(qs(t::kCancel), QMessageBox::RejectRole);
        box.exec();
        return box.clickedButton() == ok;
    };
    desktop_.runConfirmation = [](MarkSureDeleteWC& window) { return window.runModal(); };
    // Called from the removal job and not from the GUI thread, so it must not touch widgets.
    // deleteDupFiles takes true to mean that the file is gone and its row can be removed.
    desktop_.removePath = [](const std::string& path, const std::string& root, bool throughLink) {
        // Nothing below the searched folder is followed through a link, but the link directly inside it
        // through which the search reached this copy, however the tree changed since the search.
        RemoveOptions ordinary;
        ordinary.beneath = root;
        ordinary.followFirstLevel = throughLink;
        return EuAuthorization::shareEuAuthorization().synFastRemovePath(path, ordinary);
    };
    desktop_.showAdminRightsAlert = [] {
        // open returns at once, so the box has to outlive this function; it is created on the heap
        // and deletes itself when closed.
        auto* box = new QMessageBox(QMessageBox::Warning, QString(), qs(t::kAdminRightsAlert),
                                    QMessageBox::NoButton, topWindow());
        box->addButton(qs(t::kOK), QMessageBox::AcceptRole);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::WindowModal);
        box->open();
    };
    desktop_.openFolderPanel = [this](const QString& start) {
        auto* panel = new QFileDialog(topWindow(), qs(t::kPanelTitle), start);
        panel->setFileMode(QFileDialog::Directory);
        panel->setOption(QFileDialog::ShowDirsOnly);
        panel->setLabelText(QFileDialog::Accept, qs(t::kPanelChoose));
        panel->setAttribute(Qt::WA_DeleteOnClose);
        panel->setWindowModality(Qt::WindowModal);
        // The panel does not block the code here. The chosen folder arrives later, and
        // startSearchIn checks again whether a search may start.
        connect(panel, &QFileDialog::fileSelected, this,
                [this](const QString& folder) { startSearchIn(folder); });
        panel->open();
    };
    // The views must be built before updatePathString below, which already writes to the path
    // title and the progress bar.
    buildStartView();
    buildProgressView();
    buildResultView();
    newTimer_.setInterval(100);
    connect(&newTimer_, &QTimer::timeout, this, &SameFileDeleteViewController::pollProgress);
    updatePathString(platform::environment().home());
}

// Both jobs are stopped first, because they use this object and its trees. Only then are the trees
// taken apart and the views deleted. The views were created without a parent, so whoever hosts
// them must release them before this runs.
SameFileDeleteViewController::~SameFileDeleteViewController() {
    removal_.stop();
    search_.stop();
    categories_.clear();
    delete startView_;
    delete progressView_;
    delete resultView_;
}

QString SameFileDeleteViewController::titleText() const {
    return titleLabel_->text();
}

CheckState SameFileDeleteViewController::headerState() const {
    return headerBox_->checkState();
}

bool SameFileDeleteViewController::removeEnabled() const {
    return removeButton_->isEnabled();
}

bool SameFileDeleteViewController::stopEnabled() const {
    return stopButton_->isEnabled();
}


void SameFileDeleteViewController::buildStartView() {
    auto* column = new QVBoxLayout(startView_);
    pathTitle_ = new QLabel(startView_);
    pathTitle_->setAlignment(Qt::AlignCenter);
    pathTitle_->setFont(style::regularFont(16));
    auto* drop = new FolderDropArea(QStringLiteral("duplicates@2x.png"), startView_);
    connect(drop, &FolderDropArea::folderDropped, this,
            [this](const QString& folder) { viewDragAction(folder); });
    // Clicking the drop area does the same as the folder button: both open the folder panel. The
    // search button starts at once with the folder already set.
    connect(drop, &FolderDropArea::clicked, this, &SameFileDeleteViewController::clickScanBtn);
    folderButton_ = new QPushButton(qs(t::kAddButton), startView_);
    searchButton_ = new QPushButton(qs(t::kSearchButton), startView_);
    connect(folderButton_, &QPushButton::clicked, this, &SameFileDeleteViewController::clickScanBtn);
    connect(searchButton_, &QPushButton::clicked, this, &SameFileDeleteViewController::searchBtnClicked);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(folderButton_);
    buttons->addWidget(searchButton_);
    buttons->addStretch();
    column->addStretch();
    column->addWidget(pathTitle_);
    column->addWidget(drop, 0, Qt::AlignHCenter);
    column->addLayout(buttons);
    column->addStretch();
}

void SameFileDeleteViewController::buildProgressView() {
    auto* column = new QVBoxLayout(progressView_);
    progressIcon_ = new QLabel(progressView_);
    progressIcon_->setFixedSize(120, 120);
    progressFigure_ = new QLabel(QStringLiteral("0%"), progressView_);
    progressFigure_->setFont(style::boldFont(24));
    progressFigure_->setAlignment(Qt::AlignCenter);
    progressBar_ = new ProgressBar(progressView_);
    progressPath_ = new QLabel(progressView_);
    progressPath_->setAlignment(Qt::AlignCenter);
    progressPath_->setStyleSheet(style::colorSheet(style::textGrey()));
    stopButton_ = new QPushButton(qs(t::kStopButton), progressView_);
    connect(stopButton_, &QPushButton::clicked, this, &SameFileDeleteViewController::stopScanBtnClicked);
    column->addStretch();
    column->addWidget(progressIcon_, 0, Qt::AlignHCenter);
    column->addWidget(progressFigure_);
    column->addWidget(progressBar_);
    column->addWidget(progressPath_);
    column->addWidget(stopButton_, 0, Qt::AlignHCenter);
    column->addStretch();
}

void SameFileDeleteViewController::buildResultView() {
    auto* column = new QVBoxLayout(resultView_);
    auto* filter = new QHBoxLayout;
    segments_ = new QButtonGroup(this);
    for (int segment = 0; segment <= 6; ++segment) {
        auto* button =
            new QPushButton(segment == 0 ? qs(t::kAllSegment) : qs(t::kSegmentNames[segment]), resultView_);
        button->setCheckable(true);
        button->setChecked(segment == 0);
        // The button's id is its segment number. idClicked passes it to segmentSelect, and
        // rootOfSegment uses the same numbering, so the order of the buttons must match both.
        segments_->addButton(button, segment);
        filter->addWidget(button);
    }
    connect(segments_, &QButtonGroup::idClicked, this, &SameFileDeleteViewController::segmentSelect);
    titleLabel_ = new QLabel(resultView_);
    titleLabel_->setAlignment(Qt::AlignCenter);
    titleLabel_->setFont(style::regularFont(14));
    // The title carries bold tags around the marked number, so the format is fixed here and not
    // left to Qt's guess.
    titleLabel_->setTextFormat(Qt::RichText);

    model_ = new DuplicateOutlineModel(this);
    outlineView_ = new QTreeView(resultView_);
    outlineView_->setModel(model_);
    // The branches belong to the name; the check boxes stay in one straight column.
    outlineView_->setTreePosition(DuplicateOutlineModel::NameColumn);
    // The box is a child of the header and lies over the first column, which has no caption. It
    // does not move with the sections, so that column has to stay first and wide enough.
    headerBox_ = new CheckBoxCell(outlineView_->header());
    headerBox_->move(8, 2);
    connect(headerBox_, &QAbstractButton::clicked, this,
            &SameFileDeleteViewController::setAllSelectOrNoSelect);
    outlineView_->setIconSize(QSize(30, 30));
    // Copies of one file differ mostly near the end of their paths: a long path loses its middle.
    outlineView_->setTextElideMode(Qt::ElideMiddle);
    // Lets the view measure one row instead of every row, which matters for long lists. It holds
    // only as long as all rows have the same height.
    outlineView_->setUniformRowHeights(true);
    outlineView_->setContextMenuPolicy(Qt::CustomContextMenu);
    outlineView_->header()->setSectionsClickable(true);
    outlineView_->header()->setStretchLastSection(false);
    outlineView_->header()->setSectionResizeMode(DuplicateOutlineModel::NameColumn, QHeaderView::Stretch);
    outlineView_->header()->resizeSection(DuplicateOutlineModel::CheckboxColumn, 40);
    // The box sits 2 pixels from the top, so its height plus 4 leaves the same space below it.
    outlineView_->header()->setMinimumHeight(headerBox_->sizeHint().height() + 4);
    outlineView_->header()->resizeSection(DuplicateOutlineModel::DateColumn, 150);
    connect(outlineView_->header(), &QHeaderView::sectionClicked, this,
            &SameFileDeleteViewController::didClickTableColumn);
    connect(outlineView_, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        if (index.column() == DuplicateOutlineModel::CheckboxColumn) rowCheckBoxClicked(index);
    });
    // setModel creates the selection model, so this connection has to come after it; a later
    // setModel would leave it attached to the old one.
    connect(outlineView_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (TreeNode* node = model_->nodeAt(current)) openItemPath_ = nodeDataOf(*node).name;
            });
    connect(outlineView_, &QTreeView::customContextMenuRequested, this,
            &SameFileDeleteViewController::listRightMouseDown);

    removeButton_ = new QPushButton(qs(t::kDeleteButton), resultView_);
    // Nothing is marked yet; marksChanged enables the button once a copy is.
    removeButton_->setEnabled(false);
    connect(removeButton_, &QPushButton::clicked, this, &SameFileDeleteViewController::removeBtnClicked);
    auto* back = new QPushButton(qs(t::kBackButton), resultView_);
    connect(back, &QPushButton::clicked, this, [this] {
        if (delegate_) delegate_->backButtonAction();
    });
    removalStatus_ = new QLabel(resultView_);
    removalStatus_->setStyleSheet(style::colorSheet(style::textGrey()));
    removalAnimation_ = new QLabel(resultView_);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(back);
    bottom->addWidget(removalAnimation_);
    bottom->addWidget(removalStatus_, 1);
    bottom->addWidget(removeButton_);

    column->addLayout(filter);
    column->addWidget(titleLabel_);
    column->addWidget(outlineView_, 1);
    column->addLayout(bottom);
}

void SameFileDeleteViewController::clickScanBtn() {
    desktop_.openFolderPanel(qs(searchPath_));
}

void SameFileDeleteViewController::viewDragAction(const QString& folder) {
    // Checks the folder again, whatever the drop area has tested, since the path may have
    // disappeared or be no folder.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return;
    startSearchIn(folder);
}

bool SameFileDeleteViewController::canStartSearch() const {
    // searching_ is true from the start of a search until searchEnded, isCanClick_ is false from
    // the start of a removal until deleteFinished.
    return !searching_ && isCanClick_;
}

void SameFileDeleteViewController::startSearchIn(const QString& folder) {
    // While a search or a removal runs, a chosen folder must not replace the one being worked on.
    if (!canStartSearch()) return;
    // searchPath_ keeps the path as the bytes the file system uses, which the search and the
    // removal then work with.
    const QByteArray bytes = QFile::encodeName(folder);
    updatePathString(std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
    searchBtnClicked();
}

void SameFileDeleteViewController::updatePathString(const std::string& path) {
    isStopScan_ = false;
    progressBar_->setValue(0);
    const QString shown = qs(path);
    // The title shows the shortened path and the tooltip the full one; searchPath_ receives the
    // path uncut.
    pathTitle_->setText(cutSearchPath(shown));
    pathTitle_->setToolTip(shown);
    searchPath_ = path;
}

// Clears everything left from the previous search and starts a new one on searchPath_. The result
// comes back in searchEnded, on the GUI thread.
void SameFileDeleteViewController::searchBtnClicked() {
    if (!canStartSearch()) return;  // one search at a time, and none during a removal
    if (delegate_) delegate_->changeToProgressView();
    stopButton_->setEnabled(true);
    folderButton_->setEnabled(false);
    searchButton_->setEnabled(false);
    removeButton_->setEnabled(false);
    bSearchFinished_ = false;

    headerBox_->setCheckState(CheckState::None);
    // The model points at nodes without owning them, so it has to let go of the tree before the
    // next lines take that tree apart.
    showRoot(nullptr);
    selection_.clear();
    categories_.clear();
    allTreeNode_.reset();
    // Each search gets an object of its own. Its address also identifies the search: callbacks
    // compare it with duplicateOpt_ to notice that they are out of date.
    duplicateOpt_ = std::make_shared<DuplicateFilesOpt>();
    // Hidden caches and version-control objects of a home folder must not be offered for deletion,
    // and neither must the system's own folders.
    duplicateOpt_->setSearchOption({false, false});
    shownProgress_.reset();
    progressBar_->setValue(0);
    progressFigure_->setText(QStringLiteral("0%"));

    // Set before the job starts, so no second request can slip in between.
    searching_ = true;
    search_.start(
        [facade = duplicateOpt_, path = searchPath_](std::stop_token stop) {
            // Passes a stop request on to the search, which knows nothing of stop tokens. If the
            // stop was requested before this line, the callback runs here at once. It is
            // unregistered when the job's function returns.
            std::stop_callback forward(stop, [&] { facade->stopSearch(); });
            facade->beginSearchAtPath(path, 0);
        },
        receiver_, [this, facade = duplicateOpt_] { searchEnded(facade); });
    newTimer_.start();
}

// Called every 100 ms while the timer runs. The search is asked for its state and does not report
// it, so it needs no access to widgets.
void SameFileDeleteViewController::pollProgress() {
    if (!duplicateOpt_) return;
    // Nothing comes back while the figure is below 6 or would go down, and the display then stays
    // as it is. The current path below is refreshed on each tick regardless.
    if (const auto shown = shownProgress_.update(duplicateOpt_->getProgress())) {
        progressBar_->setValue(static_cast<double>(*shown));
        progressFigure_->setText(QStringLiteral("%1%").arg(*shown));
    }
    const QString path = qs(duplicateOpt_->getCurrentSearchFile());
    progressPath_->setText(path);
    static QFileIconProvider provider;
    progressIcon_->setPixmap(provider.icon(QFileInfo(path)).pixmap(120, 120));
}

// Only requests the stop. searching_ stays true until the job really ends in searchEnded, so no
// new search can start before that. The start view comes back after 1.5 seconds, whether or not
// the job has ended by then.
void SameFileDeleteViewController::stopScanBtnClicked() {
    isStopScan_ = true;
    searchButton_->setEnabled(false);
    stopButton_->setEnabled(false);
    newTimer_.stop();
    search_.requestStop();
    dispatch::mainAfter(receiver_, std::chrono::milliseconds(1500), [this] {
        if (delegate_) delegate_->backButtonAction();
    });
}

// Builds the result at once but leaves the change of view to a delayed step. Both parts first
// check that the search they belong to is still the current one.
void SameFileDeleteViewController::searchEnded(const std::shared_ptr<DuplicateFilesOpt>& facade) {
    // The end of a search that a newer one replaced changes nothing.
    if (facade != duplicateOpt_) return;
    searching_ = false;
    stopButton_->setEnabled(false);
    std::shared_ptr<SimpleTreeNode> root;
    // Without a result the categories stay cleared from the start of the search, so rootOfSegment
    // gives null and the list is empty.
    if (duplicateOpt_->getDuplicateFiles(root)) {
        allTreeNode_ = root;
        categories_.constructSubtrees(allTreeNode_);
    }
    // The filter keeps the segment the user chose before.
    showRoot(categories_.rootOfSegment(remberWitchSelect_));
    // Opens the first group so the user sees that groups contain copies.
    if (model_->rowCount() > 0) outlineView_->expand(model_->index(0, 0));
    updateHeaderBox();
    updateTitle();
    dispatch::mainAfter(receiver_, std::chrono::seconds(1), [this, facade] {
        // searching_ is already false during this second, so a newly chosen folder can start
        // another search. The delayed step must then not stop its timer or enable the buttons.
        if (facade != duplicateOpt_ || searching_) return;
        bSearchFinished_ = true;
        folderButton_->setEnabled(true);
        searchButton_->setEnabled(true);
        newTimer_.stop();
        progressPath_->clear();
        progressIcon_->clear();
        // After a stop the result view is not opened; stopScanBtnClicked has arranged the return
        // to the start view.
        if (!isStopScan_ && delegate_) delegate_->changeToDetailView();
    });
}

// treeData_ and the model's root must name the same tree, because counting, marking and sorting
// use the first while drawing uses the second. Changing them only here keeps them equal.
void SameFileDeleteViewController::showRoot(SimpleTreeNode* root) {
    treeData_ = root;
    model_->setRoot(root);
}

void SameFileDeleteViewController::refreshTree() {
    // A reset forgets which groups were open; they are opened again afterwards.
    QSet<TreeNode*> expanded;
    for (int row = 0; row < model_->rowCount(); ++row) {
        const QModelIndex index = model_->index(row, 0);
        if (outlineView_->isExpanded(index)) expanded.insert(model_->nodeAt(index));
    }
    model_->treeChanged();
    for (int row = 0; row < model_->rowCount(); ++row) {
        const QModelIndex index = model_->index(row, 0);
        if (expanded.contains(model_->nodeAt(index))) outlineView_->expand(index);
    }
}

// For all groups the title names the searched folder itself: "/home/user/Pictures" gives
// "Pictures". Any other segment has a fixed name.
QString SameFileDeleteViewController::segmentName() const {
    if (remberWitchSelect_ == 0) return qs(std::string(lastPathComponent(searchPath_)));
    return qs(t::kSegmentNames[remberWitchSelect_]);
}

// The two numbers have different scopes: the copies are those under the root shown, the marked
// ones come from all categories. After a change of segment the first may therefore be smaller than
// the second.
void SameFileDeleteViewController::updateTitle() {
    const size_t copies = treeData_ ? DuplicateSelection::copyCount(*treeData_) : 0;
    // The namespace is needed because the member titleText, which takes no arguments, hides the
    // free function of the same name.
    titleLabel_->setText(app::titleText(segmentName(), copies, selection_.markedCount()));
    titleLabel_->setToolTip(titleFilesPart(segmentName(), copies));
}

void SameFileDeleteViewController::updateHeaderBox() {
    // An empty list disables the box, and setAllSelectOrNoSelect checks for that state before it
    // acts.
    if (treeData_ == nullptr || treeData_->numberOfChildren() == 0) {
        headerBox_->setCheckState(CheckState::Disabled);
        return;
    }
    const int state = DuplicateSelection::headerState(*treeData_);
    headerBox_->setCheckState(state == 0 ? CheckState::None
                                        : (state == 1 ? CheckState::All : CheckState::Some));
}

// Call this after every change to the marks, so that the remove button, the header box, the rows
// and the title agree again.
void SameFileDeleteViewController::marksChanged() {
    removeButton_->setEnabled(selection_.markedCount() > 0 && isCanClick_);
    updateHeaderBox();
    model_->marksChanged();
    updateTitle();
}

// Changing the segment changes only what is shown; marks made in other categories remain and still
// count for the removal.
void SameFileDeleteViewController::segmentSelect(int segment) {
    if (segment < 0 || segment > 6) return;
    remberWitchSelect_ = segment;
    // Needed when the call does not come from a click, as the button is then not yet checked.
    segments_->button(segment)->setChecked(true);
    showRoot(categories_.rootOfSegment(segment));
    updateHeaderBox();
    updateTitle();
}

void SameFileDeleteViewController::setAllSelectOrNoSelect() {
    if (treeData_ == nullptr || !isCanClick_ || headerBox_->checkState() == CheckState::Disabled) return;
    // The picture decides the direction: only an empty box marks, while a half or fully checked
    // one clears. Only the groups under the root shown are affected, so marks in other categories
    // stay.
    const bool turnOn = headerBox_->imageName() == QLatin1String(kCheckBoxUnselected);
    selection_.setAllSelectOrNoSelect(*treeData_, turnOn);
    marksChanged();
}

void SameFileDeleteViewController::rowCheckBoxClicked(const QModelIndex& index) {
    TreeNode* node = model_->nodeAt(index);
    if (node == nullptr || !isCanClick_) return;
    if (nodeDataOf(*node).isGroup()) {
        selection_.clickGroup(*node);
    } else {
        // The index gives a plain pointer, but the selection has to keep the node alive in its
        // list. The shared reference is therefore fetched from the group.
        TreeNode* group = node->nodeParent();
        const int row = group ? group->indexOfChild(node) : -1;
        if (row < 0) return;
        selection_.clickCopy(group->childAtIndex(static_cast<size_t>(row)), desktop_.confirmEveryCopy);
    }
    // Also reached when the user refuses to mark every copy; the same state is then simply drawn
    // again.
    marksChanged();
}

void SameFileDeleteViewController::didClickTableColumn(int column) {
    using M = DuplicateOutlineModel;
    // The check-box and counter columns have no sort order, so clicks on their headers are
    // ignored. Only the tree now shown is sorted.
    if (treeData_ == nullptr ||
        (column != M::NameColumn && column != M::SizeColumn && column != M::DateColumn))
        return;
    // The first click on a column sorts upwards and a second click on it turns the order round.
    // Going to another column starts upwards again: name, name, size gives ascending, descending,
    // ascending.
    sortDescending_ = column == lastColumn_ ? !sortDescending_ : false;
    lastColumn_ = column;
    switch (column) {
        case M::NameColumn:
            sortDescending_ ? treeData_->decendingSortName() : treeData_->acendingSortName();
            break;
        case M::SizeColumn:
            sortDescending_ ? treeData_->decendingSortSize() : treeData_->acendingSortSize();
            break;
        default:
            sortDescending_ ? treeData_->decendingSortDate() : treeData_->acendingSortDate();
            break;
    }
    outlineView_->header()->setSortIndicatorShown(true);
    outlineView_->header()->setSortIndicator(column,
                                            sortDescending_ ? Qt::DescendingOrder : Qt::AscendingOrder);
    // Sorting moves the nodes behind the model's back, so the model has to be told before the view
    // draws again.
    refreshTree();
}

// Builds the menu without showing it; groups and empty space have none. The actions hold their own
// copy of the path and do not depend on the node still being there.
std::unique_ptr<QMenu> SameFileDeleteViewController::contextMenuAt(const QPoint& position) {
    TreeNode* node = model_->nodeAt(outlineView_->indexAt(position));
    if (node == nullptr || nodeDataOf(*node).isGroup()) return nullptr;
    const std::string path = nodeDataOf(*node).name;
    openItemPath_ = path;
    auto menu = std::make_unique<QMenu>(outlineView_);
    menu->addAction(qs(t::kOpen), [path] { platform::workspace().openFile(path); });
    menu->addAction(qs(t::kShowInFolder), [path] { platform::workspace().revealInFileViewer(path); });
    return menu;
}

void SameFileDeleteViewController::listRightMouseDown(const QPoint& position) {
    // The position is relative to the viewport and not to the whole view with its header, so it
    // must be converted from there.
    if (const auto menu = contextMenuAt(position)) menu->exec(outlineView_->viewport()->mapToGlobal(position));
}

void SameFileDeleteViewController::removeBtnClicked() {
    if (selection_.markedCount() == 0 || !isCanClick_) return;
    MarkSureDeleteWC window(qs(t::kConfirmRemoval), {}, topWindow());
    window.delegate = this;
    // The answer is not read here. The window has this object as its delegate, and the removal
    // begins in deleteFileButtonAction.
    desktop_.runConfirmation(window);
}

void SameFileDeleteViewController::deleteFileButtonAction() {
    dispatch::mainAfter(receiver_, std::chrono::milliseconds(500), [this] {
        // Half a second passes between the confirmation and this point, so the state is checked
        // again in case a search or another removal has started.
        if (!isCanClick_ || searching_) return;
        // From here until deleteFinished, marking, searching and a second removal are refused, so
        // the trees change only through the job.
        isCanClick_ = false;
        searchButton_->setEnabled(false);
        removeButton_->setEnabled(false);
        delNodesArr_.clear();
        removal_.start(
            [this, copies = selection_.allSelectNumArr, root = searchPath_](std::stop_token stop) {
                deleteDupFiles(copies, root, stop);
            },
            receiver_, [this] { deleteFinished(); });
    });
}

// Runs in the removal job and takes one copy at a time: the file goes first, then its row, then
// the next file. A stop is noticed before each file and during each wait, but a removal already
// begun is finished.
void SameFileDeleteViewController::deleteDupFiles(std::vector<TreeNode::Ref> copies, const std::string& root,
                                                  std::stop_token stop) {
    // Every change to the lists happens on the GUI thread, and this thread waits for each; it stops
    // waiting when the job is stopped (the screen is going), so closing never waits on itself.
    struct Handshake {
        std::mutex lock;
        std::condition_variable_any changed;
        bool done = false;
    };
    for (const TreeNode::Ref& copy : copies) {
        if (stop.stop_requested()) return;
        const SimpleNodeData& data = nodeDataOf(*copy);
        // A copy that could not be removed keeps its row and its mark; deleteFinished recognises
        // the failure by that mark.
        if (!desktop_.removePath(data.name, root, data.throughLink)) continue;
        // Shared, because a stop can end the wait while the posted function is still pending. That
        // function then still has a valid lock and flag to use.
        auto handshake = std::make_shared<Handshake>();
        dispatch::main(receiver_, [this, copy, handshake] {
            copyRemoved(copy);
            std::lock_guard guard(handshake->lock);
            // Set under the lock, so the job cannot miss the notification between testing the flag
            // and going to sleep.
            handshake->done = true;
            handshake->changed.notify_all();
        });
        std::unique_lock guard(handshake->lock);
        // The wait returns the value of done: true once the row is gone, false if the stop came
        // first. In the second case the job ends without touching the screen again.
        if (!handshake->changed.wait(guard, stop, [&] { return handshake->done; })) return;
    }
}

void SameFileDeleteViewController::copyRemoved(const TreeNode::Ref& copy) {
    // Counts through the twelve pictures in a circle, one step per removed copy: 11 gives 12, and
    // 12 gives 1.
    loadingStep_ = loadingStep_ % 12 + 1;
    removalAnimation_->setPixmap(namedPixmap(QStringLiteral("loading_%1.png").arg(loadingStep_)));
    removalStatus_->setText(qs(nodeDataOf(*copy).name));
    // The copy is only noted here. Its mark stays in selection_ until deleteFinished takes all
    // noted copies out together.
    delNodesArr_.push_back(copy);
    // A group hangs under the root of all groups and under its category, so every root has to be
    // given. Otherwise an emptied group would stay visible in the other list.
    removeCopyFromTrees(copy, categories_.allRoots());
    refreshTree();
}

void SameFileDeleteViewController::deleteFinished() {
    // Once the removed copies are forgotten, whatever is still marked could not be removed. This
    // must come before the count below, or each removal would raise the alert.
    for (const auto& copy : delNodesArr_) selection_.forget(copy.get());
    if (selection_.markedCount() > 0) desktop_.showAdminRightsAlert();
    if (treeData_ != nullptr) selection_.setAllSelectOrNoSelect(*treeData_, false);
    removalStatus_->clear();
    removalAnimation_->clear();
    searchButton_->setEnabled(true);
    folderButton_->setEnabled(true);
    // Has to be set before marksChanged, which reads it to decide whether the remove button may be
    // enabled.
    isCanClick_ = true;
    marksChanged();
}

}  // namespace mm::app
