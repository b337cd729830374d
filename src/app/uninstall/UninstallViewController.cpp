/*
 * Runs the uninstaller's list screen: it scans for bundles, shows them, and leads a chosen set to
 * the review window. AppList holds rows, ticks, search and sort; most handlers change it, reload
 * the model and then call changeSelectAllButtonState() to bring the header box, count and button
 * into step. Scanning and the search for related files run as background tasks that deliver
 * through receiver_. A removal passes through startExpansion(), openReview() and, when the review
 * reports its end, completeCleanRelatedFiles(). A running scan or expansion blocks the start of
 * another removal.
 */
#include "app/uninstall/UninstallViewController.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "app/toolkit/CheckBoxCell.h"
#include "app/toolkit/Style.h"
#include "app/toolkit/Texts.h"
#include "app/uninstall/AppTableModel.h"
#include "app/uninstall/Texts.h"
#include "core/removal/RemoveTree.h"
#include "core/uninstall/BundleScan.h"
#include "core/uninstall/RelatedAppFilesScanner.h"

namespace mm::app {

namespace {

using mm::AppList;

constexpr int kHeaderBoxLeft = 12;

QPushButton* greenButton(const char* text, QWidget* parent) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setStyleSheet(
        "QPushButton { background: rgb(78,187,71); color: white; border-radius: 4px; padding: 6px 28px; }"
        "QPushButton:disabled { background: rgb(190,190,190); }");
    return button;
}

// There is no default case, so a compiler can warn when HeaderBox gains a value. Unselected leaves
// the switch and ends in None.
CheckState headerBoxState(mm::HeaderBox box) {
    switch (box) {
        case mm::HeaderBox::Checked:
            return CheckState::All;
        case mm::HeaderBox::HalfChecked:
            return CheckState::Some;
        case mm::HeaderBox::Unselected:
            break;
    }
    return CheckState::None;
}

}  // namespace

UninstallViewController::UninstallViewController()
    : root_(new QWidget), sizes_(receiver_, [this](const AMAppItemRef& item, const std::string& size) {
          // The record is filled before the model is told, since the redraw reads the size from
          // it. model_ is set by then: sizes are requested through the model's own sizeNeeded.
          item->size = size;
          model_->sizeChanged(item);
      }) {
    root_->setObjectName("UninstallView");
    // The view comes first, because startScan() already uses the model and the buttons made here.
    buildView();
    startScan();
}

UninstallViewController::~UninstallViewController() {
    // Both tasks call back into this object, so they are stopped before anything is taken down.
    scan_.stop();
    expand_.stop();
    // Once the view has been placed in a parent widget, that parent deletes it; here it is deleted
    // only if it still stands alone. root_ may also be null by now.
    if (root_ && !root_->parent()) delete root_.data();
}

void UninstallViewController::buildView() {
    auto* layout = new QVBoxLayout(root_);
    layout->setContentsMargins(16, 12, 16, 12);

    auto* top = new QHBoxLayout;
    segments_ = new QButtonGroup(root_);
    segments_->setExclusive(true);
    auto* segmentBar = new QHBoxLayout;
    segmentBar->setSpacing(0);
    for (int group = 0; group < mm::kGroupCount; ++group) {
        auto* segment = new QPushButton(QString::fromUtf8(uninstalltexts::kGroupTitles[group]), root_);
        segment->setObjectName(QString("segment%1").arg(group));
        segment->setCheckable(true);
        segment->setChecked(group == 0);
        segment->setStyleSheet(
            "QPushButton { border: 1px solid rgb(78,187,71); padding: 4px 18px; color: rgb(78,187,71); "
            "background: white; }"
            "QPushButton:checked { background: rgb(78,187,71); color: white; }"
            "QPushButton:disabled { border-color: rgb(190,190,190); color: rgb(160,160,160); }");
        // The button's id is the group number, which idClicked hands straight to
        // segmentClickAction().
        segments_->addButton(segment, group);
        segmentBar->addWidget(segment);
    }
    refreshButton_ = new QPushButton(QString::fromUtf8(uninstalltexts::kRefreshButton), root_);
    refreshButton_->setObjectName("refreshButton");
    searchField_ = new QLineEdit(root_);
    searchField_->setObjectName("searchField");
    searchField_->setPlaceholderText(QString::fromUtf8(uninstalltexts::kSearchPlaceholder));
    searchField_->setClearButtonEnabled(true);
    searchField_->setFixedWidth(200);
    top->addLayout(segmentBar);
    top->addSpacing(12);
    top->addWidget(refreshButton_);
    top->addStretch();
    top->addWidget(searchField_);
    layout->addLayout(top);

    model_ = new AppTableModel(list_, this);
    // Closes the loop for sizes: a painted cell asks here, and the callback given to sizes_ in the
    // constructor brings the answer back.
    model_->sizeNeeded = [this](const AMAppItemRef& item) { sizes_.request(item); };
    table_ = new QTableView(root_);
    table_->setObjectName("appTable");
    table_->setModel(model_);
    table_->setItemDelegateForColumn(kNameColumn, new AppNameDelegate(table_));
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setShowGrid(false);
    table_->setAlternatingRowColors(true);
    table_->setIconSize({20, 20});
    table_->verticalHeader()->hide();
    // A table takes its row heights from this header and not from the delegate's sizeHint(), so
    // the 48 is set here as well.
    table_->verticalHeader()->setDefaultSectionSize(48);
    QHeaderView* header = table_->horizontalHeader();
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignCenter);
    // Order matters: this call sets all sections, and the next one then makes the name column
    // stretch. Naming a single section needs the columns to exist, so setModel() has to come
    // earlier.
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
    // One width per AppColumn, in its order. The fixed ones add up to 496; the 0 belongs to the
    // name column, which is skipped below and takes what is left.
    const int widths[] = {44, 0, 80, 90, 56, 170, 56};
    for (int c = 0; c < kColumnCount; ++c) {
        if (c != kNameColumn) table_->setColumnWidth(c, widths[c]);
    }
    // The box is a widget laid over the header, not a cell of the model, so placeHeaderBox() has
    // to move it whenever the header changes.
    headerBox_ = new CheckBoxCell(header->viewport());
    headerBox_->setObjectName("headerCheckBox");
    headerBox_->setFixedSize(16, 16);
    layout->addWidget(table_, 1);

    auto* bottom = new QHBoxLayout;
    busyPanel_ = new QWidget(root_);
    busyPanel_->setObjectName("busyPanel");
    auto* busy = new QHBoxLayout(busyPanel_);
    busy->setContentsMargins(0, 0, 0, 0);
    auto* busyLabel = new QLabel(QString::fromUtf8(uninstalltexts::kExpanding), busyPanel_);
    busyLabel->setStyleSheet(style::colorSheet(style::textGrey()));
    auto* cancel = new QPushButton(QString::fromUtf8(uninstalltexts::kCancelButton), busyPanel_);
    cancel->setObjectName("cancelExpansionButton");
    busy->addWidget(busyLabel);
    busy->addWidget(cancel);
    busyPanel_->hide();
    countLabel_ = new QLabel(root_);
    countLabel_->setObjectName("countLabel");
    countLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    countLabel_->setTextFormat(Qt::RichText);
    uninstallButton_ = greenButton(uninstalltexts::kUninstallButton, root_);
    uninstallButton_->setObjectName("uninstallButton");
    uninstallButton_->setEnabled(false);
    bottom->addWidget(busyPanel_);
    bottom->addStretch();
    bottom->addWidget(countLabel_);
    bottom->addSpacing(12);
    bottom->addWidget(uninstallButton_);
    layout->addLayout(bottom);

    connect(segments_, &QButtonGroup::idClicked, this, &UninstallViewController::segmentClickAction);
    connect(refreshButton_, &QPushButton::clicked, this, &UninstallViewController::refButtonAction);
    // textEdited is sent for typing but not for setText(), so changing the field from code does
    // not start a search.
    connect(searchField_, &QLineEdit::textEdited, this, &UninstallViewController::controlTextDidChange);
    connect(headerBox_, &QAbstractButton::clicked, this, &UninstallViewController::selectAllButtonAction);
    connect(header, &QHeaderView::sectionClicked, this, &UninstallViewController::didClickTableColumn);
    connect(header, &QHeaderView::geometriesChanged, this, &UninstallViewController::placeHeaderBox);
    connect(header, &QHeaderView::sectionResized, this, &UninstallViewController::placeHeaderBox);
    connect(uninstallButton_, &QPushButton::clicked, this,
            &UninstallViewController::uninstallAppButtonAction);
    connect(cancel, &QPushButton::clicked, this, &UninstallViewController::cancelExpansion);
    // Every click records the row; only the tick and uninstall columns act on it.
    connect(table_, &QTableView::clicked, this, [this](const QModelIndex& index) {
        selectRow_ = index.row();
        if (index.column() == kCheckBoxColumn) clickButtonAction(index.row());
        if (index.column() == kUninstallColumn) oneAppRemove(index.row());
    });
    placeHeaderBox();
}

void UninstallViewController::placeHeaderBox() {
    QHeaderView* header = table_->horizontalHeader();
    // The viewport position takes scrolling into account. Vertically the box is centred: in a
    // header 30 high, (30 - 16) / 2 puts it at 7.
    headerBox_->move(header->sectionViewportPosition(kCheckBoxColumn) + kHeaderBoxLeft,
                     (header->height() - headerBox_->height()) / 2);
}

void UninstallViewController::startScan() {
    // beginScan() comes before setControlsEnabled(), which reads isScan() to decide whether the
    // segments and Refresh are usable. The end callback keeps the same order with endScan().
    list_.beginScan();
    model_->reload();
    setControlsEnabled();
    scanGroups(0, mm::kGroupCount, [this] {
        list_.endScan();
        model_->headerTitleChanged();
        changeSelectAllButtonState();
        setControlsEnabled();
    });
}

// Scans the groups from first up to but not including end on the background task, then runs onEnd.
// The full scan passes 0 and kGroupCount; a refresh of group 2 passes 2 and 3.
void UninstallViewController::scanGroups(int first, int end, dispatch::Task onEnd) {
    scan_.start(
        [token = receiver_.token(), this, first, end](std::stop_token stop) {
            for (int group = first; group < end; ++group) {
                mm::scanGroup(
                    group,
                    [&](AMAppItemRef item) {
                        // The list and the model belong to the interface thread, so the worker
                        // hands each item over instead of adding it. The item is captured by value
                        // because the call runs later.
                        dispatch::main(token, [this, group, item] { scanDelivered(group, item); });
                    },
                    stop);
            }
        },
        receiver_, std::move(onEnd));
}

void UninstallViewController::scanDelivered(int group, AMAppItemRef item) {
    // The count is taken before the item is added, as appended() works out the new rows from the
    // difference. An item that adds no visible row leaves the two counts equal, and nothing is
    // announced.
    const int before = model_->rowCount();
    list_.addScanned(group, std::move(item));
    model_->appended(before);
    changeSelectAllButtonState();
}

void UninstallViewController::refButtonAction() {
    if (list_.isScan()) return;
    const int group = list_.appsType();
    // Size requests still waiting were made for the rows from before the refresh.
    sizes_.dropPending();
    list_.beginRefresh();
    model_->reload();
    setControlsEnabled();
    changeSelectAllButtonState();
    // Only the group on show is scanned again. It was read before beginRefresh(), and the segments
    // are disabled until the end callback has run.
    scanGroups(group, group + 1, [this] {
        list_.endRefresh();
        changeSelectAllButtonState();
        setControlsEnabled();
    });
}

void UninstallViewController::segmentClickAction(int group) {
    if (list_.isScan()) return;
    list_.segmentClick(group);
    if (!searchField_->text().isEmpty()) searchField_->setText(" ");
    model_->reload();
    model_->headerTitleChanged();
    showSortIndicator();
    changeSelectAllButtonState();
}

void UninstallViewController::controlTextDidChange(const QString& text) {
    list_.controlTextDidChange(toUtf8(text));
    model_->reload();
    model_->headerTitleChanged();
    changeSelectAllButtonState();
}

// The list decides what the click means. The header box is then set from the summary, which
// overrides whatever state the click itself gave it.
void UninstallViewController::selectAllButtonAction() {
    list_.selectAllButtonAction();
    model_->reload();
    changeSelectAllButtonState();
}

void UninstallViewController::clickButtonAction(int row) {
    if (list_.isScan() || row < 0) return;
    list_.clickButtonAction(static_cast<size_t>(row));
    model_->reload();
    changeSelectAllButtonState();
}

void UninstallViewController::didClickTableColumn(int column) {
    if (column < 0 || column >= kColumnCount) return;
    // The list knows columns by identifier and not by number: column 3 is passed as "Size".
    // kColumns must therefore keep the order of AppColumn.
    list_.didClickTableColumn(uninstalltexts::kColumns[column]);
    model_->reload();
    showSortIndicator();
}

void UninstallViewController::showSortIndicator() {
    QHeaderView* header = table_->horizontalHeader();
    const std::string& column = list_.sortColumn();
    const auto indicator = list_.sortIndicator(column);
    if (indicator == mm::SortIndicator::None) {
        header->setSortIndicatorShown(false);
        return;
    }
    // Two different things share a name here: mm::kSizeColumn is the list's identifier for the
    // column, the plain kSizeColumn is its number in the table. Any other sorted column is shown
    // on the name header.
    const int section = column == mm::kSizeColumn ? kSizeColumn : kNameColumn;
    header->setSortIndicatorShown(true);
    header->setSortIndicator(
        section, indicator == mm::SortIndicator::Ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

// Brings the Uninstall button, the header box and the count label into line with the list. It has
// to follow every change of ticks or rows, and also the start and end of an expansion, because the
// button stays off while one runs.
void UninstallViewController::changeSelectAllButtonState() {
    const mm::SelectionSummary summary = list_.changeSelectAllButtonState();
    uninstallButton_->setEnabled(summary.removeEnabled && !isExpanding());
    headerBox_->setCheckState(headerBoxState(summary.headerBox));
    // The label is shown as rich text, so the plain count text is escaped before the span for the
    // bold part goes in.
    QString label = toQString(summary.countLabel).toHtmlEscaped();
    if (!summary.boldPart.empty()) {
        const QString bold = toQString(summary.boldPart);
        const QFont font = style::boldFont(14);
        label.replace(label.indexOf(bold), bold.size(),
                      QString("<span style=\"font-family:'%1'; font-weight:bold; font-size:14pt;\">%2</span>")
                          .arg(font.family(), bold));
    }
    countLabel_->setText(label);
}

void UninstallViewController::setControlsEnabled() {
    const bool idle = !list_.isScan();
    for (auto* segment : segments_->buttons()) segment->setEnabled(idle);
    refreshButton_->setEnabled(idle);
}

void UninstallViewController::uninstallAppButtonAction() {
    if (list_.isScan() || isExpanding()) return;
    // Remembered until the end of the removal, when completeCleanRelatedFiles() tells the list
    // whether one row or the ticked set was removed.
    isUninsatllOne_ = false;
    startExpansion(list_.ticked(list_.appsType()));
}

void UninstallViewController::oneAppRemove(int row) {
    // The row is checked against the rows now shown, since it is used as a subscript below.
    if (list_.isScan() || isExpanding() || row < 0 || row >= model_->rowCount()) return;
    isUninsatllOne_ = true;
    selectRow_ = row;
    // Shows the pressed picture until the removal is cancelled, the review window finishes or the
    // removal completes; each of these sets the row back to -1.
    model_->setPressedRow(row);
    startExpansion({list_.showListArr()[static_cast<size_t>(row)]});
}

// Looks for the related files of each bundle in the background and opens the review with them. The
// result has one group per bundle, in the order of the bundles. An empty choice does nothing.
void UninstallViewController::startExpansion(std::vector<AMAppItemRef> bundles) {
    if (bundles.empty()) return;
    // Kept for completeCleanRelatedFiles(), which needs the chosen bundles long after this call
    // has returned.
    removalBundles_ = bundles;
    std::vector<std::string> paths;
    // The worker gets plain path strings, so it reads no record while the screen may be changing
    // one.
    for (const auto& bundle : bundles) paths.push_back(bundle->path);
    // Shared by both callbacks: the worker fills it, and the end callback takes the contents once
    // the work is over.
    auto groups = std::make_shared<std::vector<std::vector<AMAppItemRef>>>();
    showExpanding(true);
    // The sizes of large caches take a while to sum: the window stays live, with a way out.
    expand_.start(
        [paths = std::move(paths), groups](std::stop_token stop) {
            for (const auto& path : paths) {
                // Checked between bundles; the token also goes into the scanner, so a stop can
                // take effect within a bundle.
                if (stop.stop_requested()) return;
                groups->push_back(RelatedAppFilesScanner::relatedFilesToApplicationAtPath(path, stop));
            }
        },
        receiver_,
        [this, groups] {
            // After a stop the groups may be incomplete, so they are dropped and no review opens.
            // The busy state is ended in both cases.
            const bool cancelled = expand_.stopRequested();
            showExpanding(false);
            if (cancelled) {
                model_->setPressedRow(-1);
                return;
            }
            openReview(std::move(*groups));
        });
}

void UninstallViewController::cancelExpansion() {
    // This only asks. The busy panel stays and the table remains disabled until the worker has
    // returned and the end callback runs.
    expand_.requestStop();
}

void UninstallViewController::showExpanding(bool busy) {
    // Set before changeSelectAllButtonState(), which asks isExpanding() when it decides on the
    // Uninstall button.
    expanding_ = busy;
    busyPanel_->setVisible(busy);
    table_->setEnabled(!busy);
    changeSelectAllButtonState();
}

void UninstallViewController::openReview(std::vector<std::vector<AMAppItemRef>> groups) {
    // deleteLater() leaves the deletion of the previous review window to the event loop, so it is
    // not destroyed under a call it may still be in.
    if (relatedFilesWinController_) relatedFilesWinController_->deleteLater();
    relatedFilesWinController_ = new AMRelatedFilesWindowController(root_);
    relatedFilesWinController_->setDelegate(this);
    relatedFilesWinController_->setAllRelaltedFiles(std::move(groups));
    // Also covers a review closed without removing anything, where completeCleanRelatedFiles() may
    // not be called.
    connect(relatedFilesWinController_, &QDialog::finished, this, [this] { model_->setPressedRow(-1); });
    // open() returns at once; the outcome arrives through the delegate and the finished signal, so
    // both are set up before it.
    relatedFilesWinController_->open();
}

void UninstallViewController::completeCleanRelatedFiles() {
    // The list gets a test for whether a path still exists, so bundles that stayed on disk can be
    // told from those that are gone.
    list_.completeCleanRelatedFiles(removalBundles_, isUninsatllOne_,
                                    [](const std::string& path) { return pathExists(path); });
    // Cleared after the list has used it, which lets go of the records held since
    // startExpansion().
    removalBundles_.clear();
    model_->setPressedRow(-1);
    model_->reload();
    changeSelectAllButtonState();
}

}  // namespace mm::app
