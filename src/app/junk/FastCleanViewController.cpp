#include "app/junk/FastCleanViewController.h"

#include <sys/stat.h>

#include <QApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QVBoxLayout>

#include "app/junk/FastCleanSelection.h"
#include "app/junk/FullDiskAccessViewController.h"
#include "app/junk/Texts.h"
#include "app/toolkit/NamedImage.h"
#include "app/toolkit/Style.h"
#include "core/common/CommUti.h"
#include "core/common/Dispatch.h"
#include "core/common/Log.h"
#include "core/junk/JunkCleaner.h"

namespace mm::app {

namespace {

namespace texts = junk::texts;

constexpr int kViewWidth = 720;
constexpr int kRowsTop = 20;
constexpr int kColumnCheckBox = 0;
constexpr int kColumnName = 1;
constexpr int kColumnSize = 2;

QString q(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Styled text: the size part in its own colour and size, the rest in the screen's dark grey.
QString styledSizeText(const char* format, const std::string& size, const char* sizeColor, int sizePoints) {
    const QString sizePart = QString("<span style=\"color:%1; font-size:%2pt;\">%3</span>")
                                 .arg(sizeColor)
                                 .arg(sizePoints)
                                 .arg(q(size).toHtmlEscaped());
    QString text = QString::fromUtf8(format).toHtmlEscaped();
    text.replace("%s", sizePart);
    return "<span style=\"color:rgb(68,68,68);\">" + text + "</span>";
}

// The file's icon. A name that is not UTF-8 cannot be handed to Qt's file classes (its shown form
// names no file), so such an item gets the plain icon of its kind.
QIcon itemIcon(const std::string& path, const QFileIconProvider& icons) {
    const QFileInfo info(q(path));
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

FastCleanViewController::FastCleanViewController()
    : runAccessWindow([](FullDiskAccessViewController& window) { window.exec(); }), root_(new QWidget) {
    root_->setObjectName("FastCleanView");
    pages = new QStackedWidget(root_);
    auto* layout = new QVBoxLayout(root_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pages);
    buildMainView();
    buildScanView();
    buildDetailView();
    buildSubDetailView();
    pages->setCurrentWidget(mainView);
}

FastCleanViewController::~FastCleanViewController() {
    FastCleanScanFile::shareInstall().setDelegate(nullptr);
    if (!root_->parent()) delete root_;
}

void FastCleanViewController::buildMainView() {
    mainView = new QWidget;
    auto* layout = new QVBoxLayout(mainView);
    layout->addStretch();
    auto* icon = new QLabel(mainView);
    const QPixmap picture = namedPixmap("icon_junk_cleaner@2x.png");
    if (!picture.isNull())
        icon->setPixmap(picture.scaled(192, 192, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    icon->setAlignment(Qt::AlignCenter);
    auto* title = new QLabel(QString::fromUtf8(texts::kModuleTitle), mainView);
    title->setFont(style::regularFont(24));
    title->setAlignment(Qt::AlignCenter);
    auto* subtitle = new QLabel(QString::fromUtf8(texts::kStartSubtitle), mainView);
    subtitle->setStyleSheet(style::colorSheet(style::textGrey()));
    subtitle->setAlignment(Qt::AlignCenter);
    scanButton = greenButton(texts::kScanButton, mainView);
    scanButton->setFixedWidth(160);
    layout->addWidget(icon);
    layout->addWidget(title);
    layout->addWidget(subtitle);
    layout->addSpacing(24);
    layout->addWidget(scanButton, 0, Qt::AlignCenter);
    layout->addStretch();
    pages->addWidget(mainView);
    connect(scanButton, &QPushButton::clicked, this, &FastCleanViewController::beginScanFile);
}

void FastCleanViewController::buildScanView() {
    scanView = new QWidget;
    auto* layout = new QVBoxLayout(scanView);
    layout->addStretch();
    auto* title = new QLabel(QString::fromUtf8(texts::kScanning), scanView);
    title->setFont(style::regularFont(18));
    progressBar = new ProgressBar(scanView);
    progressBar->setFixedHeight(8);
    pathLabel = new QLabel(scanView);
    pathLabel->setStyleSheet(style::colorSheet(style::textGrey()));
    pathLabel->setFixedWidth(kViewWidth - 40);
    stopButton = greenButton(texts::kStopButton, scanView);
    layout->addWidget(title, 0, Qt::AlignCenter);
    layout->addWidget(progressBar);
    layout->addWidget(pathLabel);
    layout->addWidget(stopButton, 0, Qt::AlignCenter);
    layout->addStretch();
    pages->addWidget(scanView);
    connect(stopButton, &QPushButton::clicked, this, &FastCleanViewController::stopButtonAction);
}

void FastCleanViewController::buildDetailView() {
    detailView = new QWidget;
    auto* layout = new QVBoxLayout(detailView);
    auto* rows = new QWidget(detailView);
    rows->setObjectName("rows");
    rows->setFixedSize(kViewWidth, kRowsTop + 5 * FastTypeView::kRowHeight);
    for (int j = 0; j < 5; ++j) {
        auto* row = new FastTypeView(j, this, rows);
        row->setGeometry(0, kRowsTop + j * FastTypeView::kRowHeight, kViewWidth, FastTypeView::kRowHeight);
        allListViewArr.push_back(row);
    }
    totalSizeLabel = new QLabel(detailView);
    totalSizeLabel->setTextFormat(Qt::RichText);
    completedLabel = new QLabel(QString::fromUtf8(texts::kCompleted), detailView);
    completedLabel->setFont(style::regularFont(18));
    completedLabel->setAlignment(Qt::AlignCenter);
    completedLabel->hide();
    cleanButton = greenButton(texts::kCleanButton, detailView);
    backHomeButton = new QPushButton(QString::fromUtf8(texts::kBackHomeButton), detailView);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(backHomeButton);
    bottom->addStretch();
    bottom->addWidget(totalSizeLabel);
    bottom->addStretch();
    bottom->addWidget(cleanButton);
    layout->addWidget(completedLabel);
    layout->addWidget(rows);
    layout->addStretch();
    layout->addLayout(bottom);
    pages->addWidget(detailView);
    connect(cleanButton, &QPushButton::clicked, this, &FastCleanViewController::beginCleanFile);
    connect(backHomeButton, &QPushButton::clicked, this, &FastCleanViewController::backHomeButtonAction);
}

void FastCleanViewController::buildSubDetailView() {
    subDetailView = new QWidget;
    auto* layout = new QVBoxLayout(subDetailView);
    subDetailTitleLabel = new QLabel(subDetailView);
    subDetailTitleLabel->setFont(style::regularFont(16));
    subDetailTableView = new QTableWidget(0, 3, subDetailView);
    subDetailTableView->setHorizontalHeaderLabels(
        {QString(), QString::fromUtf8(texts::kNameColumn), QString::fromUtf8(texts::kSizeColumn)});
    subDetailTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    subDetailTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    subDetailTableView->verticalHeader()->hide();
    subDetailTableView->horizontalHeader()->setSectionResizeMode(kColumnName, QHeaderView::Stretch);
    subDetailTableView->setColumnWidth(kColumnCheckBox, 36);
    subDetailTableView->setColumnWidth(kColumnSize, 110);
    selectAllBox = new CheckBoxCell(subDetailTableView->horizontalHeader());
    selectAllBox->setGeometry(8, 4, 20, 20);
    selectAllBox->setCheckState(CheckState::All);
    selectFileLabel = new QLabel(subDetailView);
    backToDetailButton = new QPushButton(QString::fromUtf8(texts::kBackToDetailButton), subDetailView);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(backToDetailButton);
    bottom->addStretch();
    bottom->addWidget(selectFileLabel);
    layout->addWidget(subDetailTitleLabel);
    layout->addWidget(subDetailTableView);
    layout->addLayout(bottom);
    pages->addWidget(subDetailView);
    connect(selectAllBox, &QAbstractButton::clicked, this, &FastCleanViewController::setAllSelectOrNoSelect);
    connect(backToDetailButton, &QPushButton::clicked, this,
            &FastCleanViewController::backToDetailButtonAction);
}

void FastCleanViewController::beginScanFile() {
    if (FullDiskAccessViewController::isNeededBeforeScan()) {
        FullDiskAccessViewController window(root_->window());
        runAccessWindow(window);
        QApplication::setActiveWindow(root_->window());
    }
    allTypeArr.clear();
    progressBar->setValue(0);
    pathLabel->clear();
    pages->setCurrentWidget(scanView);
    auto& scanner = FastCleanScanFile::shareInstall();
    scanner.setDelegate(this);
    dispatch::background([this] {
        auto result = FastCleanScanFile::shareInstall().beginScan();
        dispatch::main([this, result = std::move(result)]() mutable {
            allTypeArr = std::move(result);
            addDetailView();
        });
    });
}

void FastCleanViewController::getProgress(int categoryIndex) {
    const int percent = 20 * categoryIndex + 20;
    progressBar->setValue(percent);
    if (percent >= 100) pages->setCurrentWidget(detailView);
}

void FastCleanViewController::getPath(const std::string& path) {
    pathLabel->setText(pathLabel->fontMetrics().elidedText(q(path), Qt::ElideMiddle, pathLabel->width()));
}

void FastCleanViewController::stopButtonAction() {
    FastCleanScanFile::shareInstall().setBeStop(true);
}

void FastCleanViewController::addDetailView() {
    completedLabel->hide();
    cleanedSinceSelection_ = false;
    for (size_t j = 0; j < allListViewArr.size() && j < allTypeArr.size(); ++j) {
        FastTypeView* row = allListViewArr[j];
        const TCTreeNode& category = *allTypeArr[j];
        row->iconImageView->setPixmap(namedPixmap(q(category.image.value)));
        row->subTitleLabel->setText(q(category.subTitle));
        row->sizeLabel->setText(q(category.size));
        row->checkBox->setEnabled(true);
        row->loadingView->hide();
        row->setTitle(q(category.title));
        row->setDetailButtonVisible(category.size != texts::kZeroSize);
        row->detailButton->setEnabled(true);
    }
    refreshSelection();
}

// Boxes, total and clean button from the items' selection.
void FastCleanViewController::refreshSelection() {
    for (size_t j = 0; j < allListViewArr.size() && j < allTypeArr.size(); ++j) {
        const CheckState state = junk::categoryCheckState(*allTypeArr[j]);
        allListViewArr[j]->checkBox->setCheckState(state);
        allListViewArr[j]->bSelect = state == CheckState::All || state == CheckState::Some;
    }
    totalSize = junk::selectedBytes(allTypeArr);
    setTotalSizeLabel();
    changeCleanButtonEnabled();
}

void FastCleanViewController::setTotalSizeLabel() {
    totalSizeLabel->setText(
        styledSizeText(texts::kTotalFormat, junk::sizeText(totalSize), "rgb(78,187,71)", 20));
}

void FastCleanViewController::changeCleanButtonEnabled() {
    cleanButton->setEnabled(!cleanedSinceSelection_ && junk::anyItemSelected(allTypeArr));
}

void FastCleanViewController::checkBoxButtonAction(int tag) {
    if (tag < 0 || tag >= static_cast<int>(allTypeArr.size()) || !isCanClick_) return;
    if (allListViewArr[tag]->checkBox->imageName() == kCheckBoxDisabled) return;
    completedLabel->hide();
    junk::toggleCategory(*allTypeArr[tag]);
    cleanedSinceSelection_ = false;
    refreshSelection();
}

void FastCleanViewController::detailButtonAction(int tag) {
    if (tag < 0 || tag >= static_cast<int>(allTypeArr.size()) || !isCanClick_) return;
    selectTreeNode = allTypeArr[tag];
    reloadItemList();
    subDetailTitleLabel->setText(q(selectTreeNode->title));
    pages->setCurrentWidget(subDetailView);
    changeSelectLabel();
    setAllSelectBut();
}

void FastCleanViewController::reloadItemList() {
    subDetailTableView->setRowCount(0);
    if (!selectTreeNode) return;
    const auto& items = selectTreeNode->detailChildren;
    const QFileIconProvider icons;
    subDetailTableView->setRowCount(static_cast<int>(items.size()));
    for (int row = 0; row < static_cast<int>(items.size()); ++row) {
        const TCTreeNode& item = *items[static_cast<size_t>(row)];
        auto* box = new CheckBoxCell;
        box->setCheckState(item.selectState == 1 ? CheckState::All : CheckState::None);
        connect(box, &QAbstractButton::clicked, this, [this, row] { clickButtonAction(row); });
        subDetailTableView->setCellWidget(row, kColumnCheckBox, box);
        auto* name = new QTableWidgetItem(itemIcon(item.path, icons), q(item.title));
        name->setToolTip(q(item.path));
        subDetailTableView->setItem(row, kColumnName, name);
        subDetailTableView->setItem(row, kColumnSize, new QTableWidgetItem(q(item.size)));
    }
}

void FastCleanViewController::changeSelectLabel() {
    if (selectTreeNode) selectFileLabel->setText(q(junk::selectLabelText(*selectTreeNode)));
}

void FastCleanViewController::setAllSelectBut() {
    aSelectAllState = selectTreeNode ? junk::selectAllState(*selectTreeNode) : 0;
    const CheckState states[] = {CheckState::None, CheckState::All, CheckState::Some};
    selectAllBox->setCheckState(states[aSelectAllState]);
}

void FastCleanViewController::clickButtonAction(int row) {
    if (!selectTreeNode || row < 0 || row >= static_cast<int>(selectTreeNode->detailChildren.size())) return;
    junk::toggleItem(*selectTreeNode->detailChildren[static_cast<size_t>(row)]);
    reloadItemList();
    changeSelectLabel();
    setAllSelectBut();
}

void FastCleanViewController::setAllSelectOrNoSelect() {
    if (!selectTreeNode || selectTreeNode->detailChildren.empty()) return;
    aSelectAllState = junk::setAllSelectOrNoSelect(*selectTreeNode, aSelectAllState);
    selectAllBox->setCheckState(aSelectAllState == 1 ? CheckState::All : CheckState::None);
    reloadItemList();
    changeSelectLabel();
}

void FastCleanViewController::backToDetailButtonAction() {
    pages->setCurrentWidget(detailView);
    selectTreeNode.reset();
    cleanedSinceSelection_ = false;
    refreshSelection();
}

void FastCleanViewController::backHomeButtonAction() {
    if (!isCanClick_) return;
    completedLabel->hide();
    pages->setCurrentWidget(mainView);
}

void FastCleanViewController::beginCleanFile() {
    if (!isCanClick_ || allTypeArr.empty()) return;
    isCanClick_ = false;
    cleanTotalSize = 0;
    cleanButton->setEnabled(false);
    backHomeButton->setEnabled(false);
    totalSizeLabel->setText(QString::fromUtf8(texts::kCleaningWait));
    for (size_t j = 0; j < allListViewArr.size() && j < allTypeArr.size(); ++j) {
        FastTypeView* row = allListViewArr[j];
        row->checkBox->setEnabled(false);
        row->detailButton->setEnabled(false);
        row->loadingView->setVisible(junk::selectedCount(*allTypeArr[j]) > 0);
    }
    dispatch::background([this, categories = allTypeArr] {
        const ::mm::junk::CleanResult result = ::mm::junk::cleanSelectedItems(categories);
        dispatch::main([this, bytes = result.cleanTotalSize] {
            backHomeButton->setEnabled(true);
            cleanEnd(bytes);
            isCanClick_ = true;
        });
    });
}

void FastCleanViewController::cleanEnd(int64_t removedBytes) {
    cleanTotalSize = removedBytes;
    for (size_t j = 0; j < allListViewArr.size() && j < allTypeArr.size(); ++j) {
        FastTypeView* row = allListViewArr[j];
        TCTreeNode& category = *allTypeArr[j];
        row->bSelect = false;
        row->detailButton->setEnabled(true);
        category.size = junk::sizeText(junk::remainingBytes(category));
        row->sizeLabel->setText(q(category.size));
        const bool empty = category.size == texts::kZeroSize;
        row->checkBox->setEnabled(!empty);
        row->checkBox->setCheckState(empty ? CheckState::Disabled : CheckState::None);
        row->setDetailButtonVisible(!empty);
        row->loadingView->hide();
    }
    completedLabel->show();
    totalSize = 0;
    cleanedSinceSelection_ = true;
    cleanButton->setEnabled(false);
    QString line =
        styledSizeText(texts::kCleanedFormat, junk::sizeText(cleanTotalSize), "rgb(108,200,121)", 14);
    totalSizeLabel->setText("<div align=\"center\">" + line + "</div>");
}

}  // namespace mm::app
