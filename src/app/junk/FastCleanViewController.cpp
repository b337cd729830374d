/*
 * Runs the junk screen as four stacked pages: start, scan progress, category rows and the item
 * list of one category. A scan job produces the category nodes, addDetailView stores them in
 * allTypeArr_, and the rows, boxes and totals are then redrawn from those nodes. Clicks change the
 * nodes first and the widgets afterwards. The clean job works on the same nodes, so isCanClick_ is
 * false from its start until its result has been shown; a handler that reads or changes the nodes
 * from the category page must respect that flag.
 */
#include "app/junk/FastCleanViewController.h"

#include <sys/stat.h>

#include <QApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/junk/FastCleanSelection.h"
#include "app/junk/FullDiskAccessViewController.h"
#include "app/junk/Texts.h"
#include "app/toolkit/CheckBoxCell.h"
#include "app/toolkit/NamedImage.h"
#include "app/toolkit/ProgressBar.h"
#include "app/toolkit/Style.h"
#include "core/common/CommUti.h"
#include "core/junk/JunkCleaner.h"

namespace mm::app {

namespace {

namespace texts = mm::app::junktexts;

constexpr int kViewWidth = 720;
constexpr int kRowsTop = 20;
constexpr int kColumnCheckBox = 0;
constexpr int kColumnName = 1;
constexpr int kColumnSize = 2;
constexpr int kCheckBoxColumnWidth = 36;
constexpr int kHeaderHeight = 28;

// For display: bytes that are not valid UTF-8 come out as replacement characters, so the result
// cannot be turned back into a path. The explicit length keeps text after an embedded zero byte.
QString q(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Styled text: the size part in its own colour and size, the rest in the screen's dark grey.
QString styledSizeText(const char* format, const std::string& size, const char* sizeColor, int sizePoints) {
    const QString sizePart = QString("<span style=\"color:%1; font-size:%2pt;\">%3</span>")
                                 .arg(sizeColor)
                                 .arg(sizePoints)
                                 .arg(q(size).toHtmlEscaped());
    // The format is escaped before the span goes in; escaping afterwards would show the span's
    // tags as text.
    QString text = QString::fromUtf8(format).toHtmlEscaped();
    text.replace("%s", sizePart);
    return "<span style=\"color:rgb(68,68,68);\">" + text + "</span>";
}

// The file's icon. A name that is not UTF-8 cannot be handed to Qt's file classes (its shown form
// names no file), so such an item gets the plain icon of its kind.
QIcon itemIcon(const std::string& path, const QFileIconProvider& icons) {
    const QFileInfo info(q(path));
    // exists() follows links, so a link whose target is gone also falls through to lstat. That
    // call takes the raw bytes of the path and looks at the link itself, which gives the file
    // icon; so does a path that cannot be examined.
    if (info.exists()) return icons.icon(info);
    struct stat st {};
    const bool folder = ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    return icons.icon(folder ? QFileIconProvider::Folder : QFileIconProvider::File);
}

QPushButton* greenButton(const char* text, QWidget* parent) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setStyleSheet(
        "QPushButton { background: rgb(78,187,71); color: white; border-radius: 4px; padding: 6px 24px; }"
        "QPushButton:disabled { background: rgb(190,190,190); }");
    return button;
}

}  // namespace

// The access window runs modally by default, so beginScanFile waits at that call until it closes.
// The pages have to be built before the start page can be made current.
FastCleanViewController::FastCleanViewController()
    : runAccessWindow_([](FullDiskAccessViewController& window) { window.exec(); }), root_(new QWidget) {
    root_->setObjectName("FastCleanView");
    pages_ = new QStackedWidget(root_);
    auto* layout = new QVBoxLayout(root_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pages_);
    buildMainView();
    buildScanView();
    buildDetailView();
    buildSubDetailView();
    pages_->setCurrentWidget(mainView_);
}

FastCleanViewController::~FastCleanViewController() {
    // The scanner is a shared instance that can outlive this screen, so it must drop its pointer
    // to the screen before anything is torn down.
    FastCleanScanFile::shareInstall().setDelegate(nullptr);
    // The jobs touch no widget: they are asked to stop first and waited for once the views are gone.
    scan_.requestStop();
    clean_.requestStop();
    // With a parent, the widget tree belongs to that parent and is left to it; without one, nobody
    // else would delete it.
    if (!root_->parent()) delete root_;
    scan_.join();
    clean_.join();
}

void FastCleanViewController::buildMainView() {
    mainView_ = new QWidget;
    auto* layout = new QVBoxLayout(mainView_);
    layout->addStretch();
    auto* icon = new QLabel(mainView_);
    const QPixmap picture = namedPixmap("icon_junk_cleaner@2x.png");
    // A picture that cannot be loaded leaves the label empty; the rest of the page is unaffected.
    if (!picture.isNull())
        icon->setPixmap(picture.scaled(192, 192, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    icon->setAlignment(Qt::AlignCenter);
    auto* title = new QLabel(QString::fromUtf8(texts::kModuleTitle), mainView_);
    title->setFont(style::regularFont(24));
    title->setAlignment(Qt::AlignCenter);
    auto* subtitle = new QLabel(QString::fromUtf8(texts::kStartSubtitle), mainView_);
    subtitle->setStyleSheet(style::colorSheet(style::textGrey()));
    subtitle->setAlignment(Qt::AlignCenter);
    scanButton_ = greenButton(texts::kScanButton, mainView_);
    scanButton_->setFixedWidth(160);
    layout->addWidget(icon);
    layout->addWidget(title);
    layout->addWidget(subtitle);
    layout->addSpacing(24);
    layout->addWidget(scanButton_, 0, Qt::AlignCenter);
    layout->addStretch();
    // The page was created without a parent; the stack takes ownership here. The same holds for
    // the three other pages.
    pages_->addWidget(mainView_);
    connect(scanButton_, &QPushButton::clicked, this, &FastCleanViewController::beginScanFile);
}

void FastCleanViewController::buildScanView() {
    scanView_ = new QWidget;
    auto* layout = new QVBoxLayout(scanView_);
    layout->addStretch();
    auto* title = new QLabel(QString::fromUtf8(texts::kScanning), scanView_);
    title->setFont(style::regularFont(18));
    progressBar_ = new ProgressBar(scanView_);
    progressBar_->setFixedHeight(8);
    pathLabel_ = new QLabel(scanView_);
    pathLabel_->setStyleSheet(style::colorSheet(style::textGrey()));
    pathLabel_->setFixedWidth(kViewWidth - 40);
    stopButton_ = greenButton(texts::kStopButton, scanView_);
    layout->addWidget(title, 0, Qt::AlignCenter);
    layout->addWidget(progressBar_);
    layout->addWidget(pathLabel_);
    layout->addWidget(stopButton_, 0, Qt::AlignCenter);
    layout->addStretch();
    pages_->addWidget(scanView_);
    connect(stopButton_, &QPushButton::clicked, this, &FastCleanViewController::stopButtonAction);
}

void FastCleanViewController::buildDetailView() {
    detailView_ = new QWidget;
    auto* layout = new QVBoxLayout(detailView_);
    auto* rows = new QWidget(detailView_);
    rows->setObjectName("rows");
    rows->setFixedSize(kViewWidth, kRowsTop + 5 * FastTypeView::kRowHeight);
    // The index j is the row's tag and also its position in allListViewArr_ and allTypeArr_, so
    // the order of creation must match the order of the scanned categories. Row 0 starts at y =
    // 20, and row 4 ends exactly at the fixed height set above.
    for (int j = 0; j < 5; ++j) {
        auto* row = new FastTypeView(j, this, rows);
        row->setGeometry(0, kRowsTop + j * FastTypeView::kRowHeight, kViewWidth, FastTypeView::kRowHeight);
        allListViewArr_.push_back(row);
    }
    totalSizeLabel_ = new QLabel(detailView_);
    totalSizeLabel_->setTextFormat(Qt::RichText);
    completedLabel_ = new QLabel(QString::fromUtf8(texts::kCompleted), detailView_);
    completedLabel_->setFont(style::regularFont(18));
    completedLabel_->setAlignment(Qt::AlignCenter);
    // Hidden until cleanEnd shows it; a new result, a click on a category box or the way home
    // hides it again.
    completedLabel_->hide();
    cleanButton_ = greenButton(texts::kCleanButton, detailView_);
    backHomeButton_ = new QPushButton(QString::fromUtf8(texts::kBackHomeButton), detailView_);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(backHomeButton_);
    bottom->addStretch();
    bottom->addWidget(totalSizeLabel_);
    bottom->addStretch();
    bottom->addWidget(cleanButton_);
    layout->addWidget(completedLabel_);
    layout->addWidget(rows);
    layout->addStretch();
    layout->addLayout(bottom);
    pages_->addWidget(detailView_);
    connect(cleanButton_, &QPushButton::clicked, this, &FastCleanViewController::beginCleanFile);
    connect(backHomeButton_, &QPushButton::clicked, this, &FastCleanViewController::backHomeButtonAction);
}

void FastCleanViewController::buildSubDetailView() {
    subDetailView_ = new QWidget;
    auto* layout = new QVBoxLayout(subDetailView_);
    subDetailTitleLabel_ = new QLabel(subDetailView_);
    subDetailTitleLabel_->setFont(style::regularFont(16));
    subDetailTableView_ = new QTableWidget(0, 3, subDetailView_);
    subDetailTableView_->setHorizontalHeaderLabels(
        {QString(), QString::fromUtf8(texts::kNameColumn), QString::fromUtf8(texts::kSizeColumn)});
    subDetailTableView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    subDetailTableView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    subDetailTableView_->verticalHeader()->hide();
    subDetailTableView_->horizontalHeader()->setSectionResizeMode(kColumnName, QHeaderView::Stretch);
    subDetailTableView_->setColumnWidth(kColumnCheckBox, kCheckBoxColumnWidth);
    subDetailTableView_->setColumnWidth(kColumnSize, 110);
    // The header box sits over the check-box column, as tall as the header (which is made tall enough
    // for the whole picture) and lined up with the rows' boxes.
    QHeaderView* header = subDetailTableView_->horizontalHeader();
    header->setFixedHeight(kHeaderHeight);
    selectAllBox_ = new CheckBoxCell(header);
    selectAllBox_->setGeometry(0, 0, kCheckBoxColumnWidth, kHeaderHeight);
    // A starting value only: setAllSelectBut replaces it when a category is opened.
    selectAllBox_->setCheckState(CheckState::All);
    selectFileLabel_ = new QLabel(subDetailView_);
    backToDetailButton_ = new QPushButton(QString::fromUtf8(texts::kBackToDetailButton), subDetailView_);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(backToDetailButton_);
    bottom->addStretch();
    bottom->addWidget(selectFileLabel_);
    layout->addWidget(subDetailTitleLabel_);
    layout->addWidget(subDetailTableView_);
    layout->addLayout(bottom);
    pages_->addWidget(subDetailView_);
    connect(selectAllBox_, &QAbstractButton::clicked, this, &FastCleanViewController::setAllSelectOrNoSelect);
    connect(backToDetailButton_, &QPushButton::clicked, this,
            &FastCleanViewController::backToDetailButtonAction);
}

// Starts a scan unless one is running. The access window, if needed, comes first, and the scan
// goes ahead after it closes whatever was done there. Old categories are dropped before the job
// starts, so checkBoxButtonAction and detailButtonAction find no valid tag until the new result
// arrives.
void FastCleanViewController::beginScanFile() {
    if (scan_.running()) return;
    if (FullDiskAccessViewController::isNeededBeforeScan()) {
        FullDiskAccessViewController window(root_->window());
        runAccessWindow_(window);
        QApplication::setActiveWindow(root_->window());
    }
    allTypeArr_.clear();
    progressBar_->setValue(0);
    pathLabel_->clear();
    pages_->setCurrentWidget(scanView_);
    FastCleanScanFile::shareInstall().setDelegate(this);
    // Shared by the job, which fills it, and the completion, which moves it into addDetailView;
    // whichever closure goes last releases it.
    auto result = std::make_shared<std::vector<TCTreeNodeRef>>();
    scan_.start(
        [result](std::stop_token stop) { *result = FastCleanScanFile::shareInstall().beginScan(stop); },
        receiver_, [this, result] { addDetailView(std::move(*result)); });
}

// Turns a category index into a percentage: 0 gives 20, 3 gives 80, and 4 gives 100, which also
// switches to the category page. addDetailView fills the rows but does not change the page, so the
// switch depends on this call.
void FastCleanViewController::getProgress(int categoryIndex) {
    const int percent = 20 * categoryIndex + 20;
    progressBar_->setValue(percent);
    if (percent >= 100) pages_->setCurrentWidget(detailView_);
}

void FastCleanViewController::getPath(const std::string& path) {
    // Cutting in the middle keeps both the start of the path and the file name readable in the
    // fixed-width label.
    pathLabel_->setText(pathLabel_->fontMetrics().elidedText(q(path), Qt::ElideMiddle, pathLabel_->width()));
}

void FastCleanViewController::stopButtonAction() {
    // Sets the scanner's own stop flag rather than the stop token of scan_, and leaves the current
    // page as it is.
    FastCleanScanFile::shareInstall().setBeStop(true);
}

// Takes over the scan's result and resets what an earlier clean left on the rows. With fewer than
// five categories the loop ends early and the remaining rows keep their contents.
void FastCleanViewController::addDetailView(std::vector<TCTreeNodeRef> categories) {
    allTypeArr_ = std::move(categories);
    completedLabel_->hide();
    // Must be cleared before refreshSelection, which would otherwise leave the clean button
    // disabled.
    cleanedSinceSelection_ = false;
    for (size_t j = 0; j < allListViewArr_.size() && j < allTypeArr_.size(); ++j) {
        FastTypeView* row = allListViewArr_[j];
        const TCTreeNode& category = *allTypeArr_[j];
        row->setIcon(namedPixmap(q(category.image.value)));
        row->setSubtitle(q(category.subTitle));
        row->setSize(q(category.size));
        // Enabled for each category at first; refreshSelection then gives those with a zero size
        // text the Disabled state.
        row->setBoxEnabled(true);
        row->setLoading(false);
        row->setTitle(q(category.title));
        row->setDetailButtonVisible(category.size != texts::kZeroSize);
        row->setDetailButtonEnabled(true);
    }
    refreshSelection();
}

// Boxes, total and clean button from the items' selection.
void FastCleanViewController::refreshSelection() {
    for (size_t j = 0; j < allListViewArr_.size() && j < allTypeArr_.size(); ++j) {
        const CheckState state = categoryCheckState(*allTypeArr_[j]);
        allListViewArr_[j]->setCheckState(state);
        allListViewArr_[j]->setBSelect(state == CheckState::All || state == CheckState::Some);
    }
    // Set before setTotalSizeLabel, which formats this field and does not add anything up itself.
    totalSize_ = selectedBytes(allTypeArr_);
    setTotalSizeLabel();
    changeCleanButtonEnabled();
}

void FastCleanViewController::setTotalSizeLabel() {
    totalSizeLabel_->setText(
        styledSizeText(texts::kTotalFormat, mm::app::sizeText(totalSize_), "rgb(78,187,71)", 20));
}

void FastCleanViewController::changeCleanButtonEnabled() {
    // After a clean the button stays off even if items are still selected, until a box is clicked,
    // the item list is left or a new scan result arrives.
    cleanButton_->setEnabled(!cleanedSinceSelection_ && anyItemSelected(allTypeArr_));
}

void FastCleanViewController::checkBoxButtonAction(int tag) {
    // Tags count from 0, so with five categories 5 is already out of range; before a scan the list
    // is empty and every tag is rejected. The flag check keeps clicks away from nodes the clean
    // job is using.
    if (tag < 0 || tag >= static_cast<int>(allTypeArr_.size()) || !isCanClick_) return;
    // A disabled box stands for a category with a zero size text, so the click must change neither
    // its items nor the completed label.
    if (allListViewArr_[tag]->checkBoxImage() == kCheckBoxDisabled) return;
    completedLabel_->hide();
    toggleCategory(*allTypeArr_[tag]);
    cleanedSinceSelection_ = false;
    refreshSelection();
}

void FastCleanViewController::detailButtonAction(int tag) {
    if (tag < 0 || tag >= static_cast<int>(allTypeArr_.size()) || !isCanClick_) return;
    // Refers to the same node as allTypeArr_, so selections made in the item list count in the
    // category totals without being copied back. It has to be set first, because the calls below
    // all read it.
    selectTreeNode_ = allTypeArr_[tag];
    reloadItemList();
    subDetailTitleLabel_->setText(q(selectTreeNode_->title));
    pages_->setCurrentWidget(subDetailView_);
    changeSelectLabel();
    setAllSelectBut();
}

void FastCleanViewController::reloadItemList() {
    // Dropping all rows first also discards the old check boxes, whose click handlers hold row
    // numbers of the previous list.
    subDetailTableView_->setRowCount(0);
    if (!selectTreeNode_) return;
    const auto& items = selectTreeNode_->detailChildren;
    const QFileIconProvider icons;
    subDetailTableView_->setRowCount(static_cast<int>(items.size()));
    for (int row = 0; row < static_cast<int>(items.size()); ++row) {
        const TCTreeNode& item = *items[static_cast<size_t>(row)];
        auto* box = new CheckBoxCell;
        box->setCheckState(item.selectState == 1 ? CheckState::All : CheckState::None);
        // The captured row is the index into detailChildren, so the table must keep the order of
        // the items; sorting the table alone would make boxes toggle the wrong ones.
        connect(box, &QAbstractButton::clicked, this, [this, row] { clickButtonAction(row); });
        subDetailTableView_->setCellWidget(row, kColumnCheckBox, box);
        auto* name = new QTableWidgetItem(itemIcon(item.path, icons), q(item.title));
        name->setToolTip(q(item.path));
        subDetailTableView_->setItem(row, kColumnName, name);
        subDetailTableView_->setItem(row, kColumnSize, new QTableWidgetItem(q(item.size)));
    }
}

void FastCleanViewController::changeSelectLabel() {
    if (selectTreeNode_) selectFileLabel_->setText(q(selectLabelText(*selectTreeNode_)));
}

void FastCleanViewController::setAllSelectBut() {
    aSelectAllState_ = selectTreeNode_ ? mm::app::selectAllState(*selectTreeNode_) : 0;
    // Indexed by the answer of selectAllState, so the order matters: with 2 of 5 items selected
    // the answer is 2, which picks Some.
    const CheckState states[] = {CheckState::None, CheckState::All, CheckState::Some};
    selectAllBox_->setCheckState(states[aSelectAllState_]);
}

// Flips the item in the tree, then rebuilds the list, the label and the header box from it. The
// category rows are not touched; they catch up in backToDetailButtonAction.
void FastCleanViewController::clickButtonAction(int row) {
    if (!selectTreeNode_ || row < 0 || row >= static_cast<int>(selectTreeNode_->detailChildren.size()))
        return;
    mm::app::toggleItem(*selectTreeNode_->detailChildren[static_cast<size_t>(row)]);
    reloadItemList();
    changeSelectLabel();
    setAllSelectBut();
}

void FastCleanViewController::setAllSelectOrNoSelect() {
    if (!selectTreeNode_ || selectTreeNode_->detailChildren.empty()) return;
    // The namespace is spelled out because this method has the same name and would hide the
    // function. The stored state must match the items, which setAllSelectBut sees to on opening
    // and after each item click. A half-checked 2 becomes 1, then 0 on the next click.
    aSelectAllState_ = mm::app::setAllSelectOrNoSelect(*selectTreeNode_, aSelectAllState_);
    // The new state is 0 or 1 here, never 2, so Some needs no case.
    selectAllBox_->setCheckState(aSelectAllState_ == 1 ? CheckState::All : CheckState::None);
    reloadItemList();
    changeSelectLabel();
}

void FastCleanViewController::backToDetailButtonAction() {
    pages_->setCurrentWidget(detailView_);
    selectTreeNode_.reset();
    // Going back counts as a new selection even if nothing was changed, so the clean button is
    // available again after a clean as long as an item is selected.
    cleanedSinceSelection_ = false;
    refreshSelection();
}

void FastCleanViewController::backHomeButtonAction() {
    if (!isCanClick_) return;
    completedLabel_->hide();
    // The categories stay in memory; beginScanFile clears them when the next scan begins.
    pages_->setCurrentWidget(mainView_);
}

// Locks the screen, shows the waiting text and hands the selected items to the clean job. The lock
// is set before the job starts, so a second click cannot start another clean or alter a selection
// in use.
void FastCleanViewController::beginCleanFile() {
    if (!isCanClick_ || allTypeArr_.empty() || clean_.running()) return;
    isCanClick_ = false;
    cleanTotalSize_ = 0;
    cleanButton_->setEnabled(false);
    backHomeButton_->setEnabled(false);
    totalSizeLabel_->setText(QString::fromUtf8(texts::kCleaningWait));
    for (size_t j = 0; j < allListViewArr_.size() && j < allTypeArr_.size(); ++j) {
        FastTypeView* row = allListViewArr_[j];
        row->setBoxEnabled(false);
        row->setDetailButtonEnabled(false);
        // Only rows with something selected show the loading state. The count is taken now, before
        // the job gets the nodes.
        row->setLoading(selectedCount(*allTypeArr_[j]) > 0);
    }
    // The categories are the clean's alone until it ends: boxes and detail buttons stay disabled.
    auto removed = std::make_shared<int64_t>(0);
    clean_.start(
        [categories = allTypeArr_, removed](std::stop_token stop) {
            *removed = ::mm::cleanSelectedItems(categories, stop).cleanTotalSize;
        },
        receiver_,
        [this, removed] {
            backHomeButton_->setEnabled(true);
            cleanEnd(*removed);
            // Released last, once cleanEnd has finished reading the nodes and writing their new
            // size texts.
            isCanClick_ = true;
        });
}

// Shows the outcome of a clean. Sizes are recomputed from the items still in each category; one
// whose text becomes kZeroSize loses its detail button and gets a disabled box, while the others
// return to an unchecked box.
void FastCleanViewController::cleanEnd(int64_t removedBytes) {
    cleanTotalSize_ = removedBytes;
    for (size_t j = 0; j < allListViewArr_.size() && j < allTypeArr_.size(); ++j) {
        FastTypeView* row = allListViewArr_[j];
        TCTreeNode& category = *allTypeArr_[j];
        row->setBSelect(false);
        row->setDetailButtonEnabled(true);
        // Stored in the node as well as shown, because categoryCheckState later decides from this
        // text whether the box is disabled.
        category.size = mm::app::sizeText(remainingBytes(category));
        row->setSize(q(category.size));
        const bool empty = category.size == texts::kZeroSize;
        row->setBoxEnabled(!empty);
        row->setCheckState(empty ? CheckState::Disabled : CheckState::None);
        row->setDetailButtonVisible(!empty);
        row->setLoading(false);
    }
    completedLabel_->show();
    totalSize_ = 0;
    cleanedSinceSelection_ = true;
    cleanButton_->setEnabled(false);
    QString line =
        styledSizeText(texts::kCleanedFormat, mm::app::sizeText(cleanTotalSize_), "rgb(108,200,121)", 14);
    // The cleaned amount stays in the total's label until refreshSelection next writes a total
    // there.
    totalSizeLabel_->setText("<div align=\"center\">" + line + "</div>");
}

FastCleanViewController::Page FastCleanViewController::currentPage() const {
    const QWidget* page = pages_->currentWidget();
    if (page == scanView_) return Page::Scanning;
    if (page == detailView_) return Page::Categories;
    if (page == subDetailView_) return Page::Items;
    // Any page not matched above counts as the start page.
    return Page::Start;
}

QString FastCleanViewController::totalText() const {
    return totalSizeLabel_->text();
}
bool FastCleanViewController::cleanEnabled() const {
    return cleanButton_->isEnabled();
}
bool FastCleanViewController::backHomeEnabled() const {
    return backHomeButton_->isEnabled();
}
bool FastCleanViewController::completedShown() const {
    // isHidden reflects the label's own hide and show calls; isVisible would also be false while
    // the window or another page keeps it off screen.
    return !completedLabel_->isHidden();
}
QString FastCleanViewController::itemListTitle() const {
    return subDetailTitleLabel_->text();
}
int FastCleanViewController::itemCount() const {
    return subDetailTableView_->rowCount();
}
bool FastCleanViewController::itemHasIcon(int row) const {
    const QTableWidgetItem* name = subDetailTableView_->item(row, kColumnName);
    // A row outside the table has no item, so the null test makes the answer false.
    return name && !name->icon().isNull();
}
QString FastCleanViewController::selectionText() const {
    return selectFileLabel_->text();
}
QString FastCleanViewController::selectAllBoxImage() const {
    return selectAllBox_->imageName();
}
bool FastCleanViewController::selectAllBoxShownWhole() const {
    const QSize picture = selectAllBox_->sizeHint();
    const QRect box = selectAllBox_->geometry();
    // Takes the picture as drawn at the box's left edge and centred vertically. In a box 28 high,
    // a picture 20 high starts at y = 4 and fits, while one 36 high would start at -4 and fail the
    // test.
    const QRect painted(box.x(), box.y() + (box.height() - picture.height()) / 2, picture.width(),
                        picture.height());
    return selectAllBox_->parentWidget()->rect().contains(painted);
}

}  // namespace mm::app
