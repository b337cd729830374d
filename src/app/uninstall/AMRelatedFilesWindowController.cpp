/*
 * Shows groups of related files as a two-level tree, lets the user tick what to remove, and
 * carries out the removal. The ticks live in selection_; the rows hold only indices into it, and
 * reloadOutline() redraws them after a change. Delete closes this window first, and after a short
 * delay doRemove() opens the progress window and starts the job. Its reports come back through
 * deleted() and removalEnded(), and uninstallEnd() finally empties the list and tells the
 * delegate.
 */
#include "app/uninstall/AMRelatedFilesWindowController.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/toolkit/CheckBoxCell.h"
#include "app/toolkit/NamedImage.h"
#include "app/toolkit/Style.h"
#include "app/toolkit/Texts.h"
#include "app/toolkit/TitleBar.h"
#include "app/uninstall/Texts.h"

namespace mm::app {

namespace {

constexpr int kGroupRole = Qt::UserRole + 1;  // the group's index, on every row
constexpr int kItemRole = Qt::UserRole + 2;   // the entry's index in its group; -1 on a group row
constexpr auto kRemovalDelay = std::chrono::milliseconds(500);

// None leaves the switch and shares the unselected picture with the final return.
const char* groupBoxImage(mm::GroupTick tick) {
    switch (tick) {
        case mm::GroupTick::All:
            return kCheckBoxChecked;
        case mm::GroupTick::Some:
            return kCheckBoxHalfChecked;
        case mm::GroupTick::None:
            break;
    }
    return kCheckBoxUnselected;
}

}  // namespace

AMRelatedFilesWindowController::AMRelatedFilesWindowController(QWidget* parent)
    : ModalWindow("bg_title_bar", 24, {620, 440}, parent) {
    setObjectName("relatedFilesWindow");
    titleBar()->setTitle(QString::fromUtf8(uninstalltexts::kReviewTitle));
    // ModalWindow has already connected this signal to closeWindow(). Without the disconnect a
    // click would run both that and clickedCancelBtn(), closing the window twice.
    disconnect(titleBar(), &TitleBar::closeClicked, this, nullptr);
    connect(titleBar(), &TitleBar::closeClicked, this, &AMRelatedFilesWindowController::clickedCancelBtn);

    auto* layout = new QVBoxLayout(body());
    outline_ = new QTreeWidget(body());
    outline_->setObjectName("relatedFilesOutline");
    outline_->setColumnCount(3);
    QStringList titles;
    for (const char* title : uninstalltexts::kReviewColumnTitles) titles << QString::fromUtf8(title);
    outline_->setHeaderLabels(titles);
    outline_->header()->setSectionResizeMode(0, QHeaderView::Fixed);
    outline_->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    // Otherwise the last column would also take up spare width instead of keeping its 100; only
    // the name column is meant to grow.
    outline_->header()->setStretchLastSection(false);
    outline_->setColumnWidth(0, 56);
    outline_->setColumnWidth(2, 100);
    outline_->setIconSize({16, 16});
    // Double clicks are handled by openOrClose(); the tree's own handling would toggle the row a
    // second time and undo it.
    outline_->setExpandsOnDoubleClick(false);
    outline_->setUniformRowHeights(true);
    layout->addWidget(outline_, 1);

    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(QString::fromUtf8(uninstalltexts::kCancelButton), body());
    cancel->setObjectName("cancelButton");
    deleteButton_ = new QPushButton(QString::fromUtf8(uninstalltexts::kUninstallButton), body());
    deleteButton_->setObjectName("deleteButton");
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(deleteButton_);
    layout->addLayout(buttons);

    connect(cancel, &QPushButton::clicked, this, &AMRelatedFilesWindowController::clickedCancelBtn);
    connect(deleteButton_, &QPushButton::clicked, this, &AMRelatedFilesWindowController::clickedDeleteBtn);
    connect(outline_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* row, int column) {
        // Only the check box column changes ticks; a click on the name or size just selects the
        // row.
        if (column == 0) selectRemoveLanguage(row);
    });
    connect(outline_, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* row, int) { openOrClose(row); });
}

AMRelatedFilesWindowController::~AMRelatedFilesWindowController() = default;

// Replaces the whole list and rebuilds the tree from what selection_ now holds. Names, tooltips
// and entry sizes are set here once; tick pictures and group sizes are left to reloadOutline().
void AMRelatedFilesWindowController::setAllRelaltedFiles(std::vector<std::vector<AMAppItemRef>> groups) {
    selection_.setAllRelaltedFiles(std::move(groups));
    outline_->clear();
    const auto& all = selection_.allRelaltedFiles();
    for (size_t g = 0; g < all.size(); ++g) {
        // An empty group gets no row, as front() needs an entry. Row positions can therefore
        // differ from group indices: with groups of 0 and 3 entries the only top row stands at 0
        // but stores group 1.
        if (all[g].empty()) continue;
        const AMAppItemRef& bundle = all[g].front();
        auto* top = new QTreeWidgetItem(outline_);
        top->setData(0, kGroupRole, static_cast<int>(g));
        top->setData(0, kItemRole, -1);
        top->setText(1, toQString(bundle->name));
        top->setToolTip(1, pathText(bundle->path));
        // Starting at 0 lists the first entry again as a child, so it can be ticked by itself as
        // well as with its group.
        for (size_t i = 0; i < all[g].size(); ++i) {
            const AMAppItemRef& item = all[g][i];
            auto* row = new QTreeWidgetItem(top);
            row->setData(0, kGroupRole, static_cast<int>(g));
            row->setData(0, kItemRole, static_cast<int>(i));
            QString name = toQString(item->name);
            // A loose match is marked by an added text and an orange name, so the user can look at
            // it before ticking.
            if (item->isLooseMatch) {
                name += QString::fromUtf8(uninstalltexts::kLooseMatch);
                row->setForeground(1, QColor(200, 120, 0));
            }
            row->setText(1, name);
            row->setToolTip(1, pathText(item->path));
            row->setText(2, toQString(item->size));
            row->setForeground(2, style::textGrey());
        }
    }
    if (QTreeWidgetItem* first = outline_->topLevelItem(0)) first->setExpanded(true);
    reloadOutline();
}

// Redraws every row rather than the clicked one, because one tick can change the entry, its
// group's picture and size, and whether Delete is enabled. The stored indices must fit the current
// selection_, so tree and selection have to be replaced or cleared together.
void AMRelatedFilesWindowController::reloadOutline() {
    const auto& all = selection_.allRelaltedFiles();
    for (int t = 0; t < outline_->topLevelItemCount(); ++t) {
        QTreeWidgetItem* top = outline_->topLevelItem(t);
        const auto g = static_cast<size_t>(top->data(0, kGroupRole).toInt());
        top->setIcon(0, namedIcon(groupBoxImage(selection_.groupTick(g))));
        top->setText(2, toQString(selection_.groupSize(g)));
        for (int c = 0; c < top->childCount(); ++c) {
            QTreeWidgetItem* row = top->child(c);
            const AMAppItemRef& item = all[g][static_cast<size_t>(row->data(0, kItemRole).toInt())];
            row->setIcon(0, namedIcon(selection_.isTicked(item) ? kCheckBoxChecked : kCheckBoxUnselected));
        }
    }
    deleteButton_->setEnabled(selection_.canUninstall());
}

// Handles a click on a check box, for a group or a single entry. Clicks are ignored while a
// removal runs, so the ticks stay as they were when it started.
void AMRelatedFilesWindowController::selectRemoveLanguage(QTreeWidgetItem* row) {
    if (!row || removal_.running()) return;
    const auto g = static_cast<size_t>(row->data(0, kGroupRole).toInt());
    const int i = row->data(0, kItemRole).toInt();
    // Tested before the cast below: -1 marks a group row and would turn into a huge index.
    if (i < 0) {
        selection_.toggleGroup(g);
    } else {
        selection_.toggleItem(selection_.allRelaltedFiles()[g][static_cast<size_t>(i)]);
    }
    reloadOutline();
}

void AMRelatedFilesWindowController::openOrClose(QTreeWidgetItem* row) {
    // Entry rows have no children, so a double click on them does nothing.
    if (row && row->childCount() > 0) row->setExpanded(!row->isExpanded());
}

void AMRelatedFilesWindowController::clickedCancelBtn() {
    closeWindow();
}

void AMRelatedFilesWindowController::clickedDeleteBtn() {
    if (!selection_.canUninstall()) return;
    closeWindow();
    // The window is closed before the delay starts, but this object is still used when it ends:
    // doRemove() works on its members.
    dispatch::mainAfter(receiver_, kRemovalDelay, [this] { doRemove(); });
}

void AMRelatedFilesWindowController::doRemove() {
    // Checked again because the selection may have changed, or a removal may have begun, during
    // the delay.
    if (!selection_.canUninstall() || removal_.running()) return;
    // The list is kept for the whole run: its size sets the progress total, and removalEnded()
    // compares it with what was reported.
    sent_ = selection_.selectDeletePath();
    // The progress window has to exist before the job starts, since deleted() ignores reports
    // without one.
    showProgress();
    removal_.executeDelete(
        sent_, receiver_, [this](const AMAppItemRef& item, bool removed) { deleted(item, removed); },
        [this] { removalEnded(); });
}

// Starts each run with a fresh count and a new progress window; one left from an earlier run is
// discarded. The new window is given this window's parent, because this window itself is already
// closed.
void AMRelatedFilesWindowController::showProgress() {
    progress_ = mm::RemovalProgress(static_cast<int>(sent_.size()));
    if (uninstallPWC_) uninstallPWC_->deleteLater();
    uninstallPWC_ = new UninstallProgressWindowController(parentWidget());
    uninstallPWC_->delegate = this;
    uninstallPWC_->open();
}

void AMRelatedFilesWindowController::deleted(const AMAppItemRef& item, bool removed) {
    if (!uninstallPWC_) return;
    const int percent = progress_.record(item, removed);
    // At the last entry the closing message and the list of failures are set before the window is
    // told of 100 percent.
    if (percent >= 100) showEndOfRemoval();
    uninstallPWC_->changeProgressValue(percent, pathText(item->path));
}

// Covers only a run that ended early. When every entry was reported, progress_ is finished and
// deleted() has already set the closing message.
void AMRelatedFilesWindowController::removalEnded() {
    if (!uninstallPWC_ || progress_.finished()) return;
    // Stopped: what was not reached stays, and says so.
    progress_.markUnreported(sent_);
    showEndOfRemoval();
    uninstallPWC_->showEnd();
}

void AMRelatedFilesWindowController::showEndOfRemoval() {
    QStringList notRemoved;
    for (const auto& item : progress_.failed()) notRemoved << pathText(item->path);
    uninstallPWC_->changeLabel(toQString(progress_.endMessage()), notRemoved);
}

void AMRelatedFilesWindowController::stopRemoval() {
    // Only a request: the job ends by itself, and removalEnded() then closes the count.
    removal_.requestStop();
}

void AMRelatedFilesWindowController::uninstallEnd() {
    // Selection and tree are emptied together, so no row is left pointing at an entry that is
    // gone. The delegate hears of the end only after that.
    selection_.clear();
    outline_->clear();
    if (delegate_) delegate_->completeCleanRelatedFiles();
    closeWindow();
}

}  // namespace mm::app
