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
#include <future>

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
    : startView(new QWidget),
      progressView(new QWidget),
      resultView(new QWidget),
      newTimer(new QTimer(this)),
      m_delegate(delegate) {
    confirmEveryCopy = [] {
        QMessageBox box(QMessageBox::Warning, QString(), qs(t::kMarkEveryCopy), QMessageBox::NoButton,
                        topWindow());
        box.setInformativeText(QStringLiteral(" "));
        QPushButton* ok = box.addButton(qs(t::kOK), QMessageBox::AcceptRole);
        box.addButton(qs(t::kCancel), QMessageBox::RejectRole);
        box.exec();
        return box.clickedButton() == ok;
    };
    runConfirmation = [](MarkSureDeleteWC& window) { return window.runModal(); };
    removePath = [this](const std::string& path) {
        // Nothing below the searched folder is followed through a link but what the search itself
        // followed (the links directly inside it), however the tree changed since the search.
        removal::RemoveOptions ordinary;
        ordinary.beneath = m_removalRoot;
        ordinary.followFirstLevel = true;
        return EuAuthorization::shareEuAuthorization().synFastRemovePath(path, ordinary);
    };
    showAdminRightsAlert = [] {
        auto* box = new QMessageBox(QMessageBox::Warning, QString(), qs(t::kAdminRightsAlert),
                                    QMessageBox::NoButton, topWindow());
        box->addButton(qs(t::kOK), QMessageBox::AcceptRole);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::WindowModal);
        box->open();
    };
    openFolderPanel = [this](const QString& start) {
        auto* panel = new QFileDialog(topWindow(), qs(t::kPanelTitle), start);
        panel->setFileMode(QFileDialog::Directory);
        panel->setOption(QFileDialog::ShowDirsOnly);
        panel->setLabelText(QFileDialog::Accept, qs(t::kPanelChoose));
        panel->setAttribute(Qt::WA_DeleteOnClose);
        panel->setWindowModality(Qt::WindowModal);
        connect(panel, &QFileDialog::fileSelected, this,
                [this](const QString& folder) { startSearchIn(folder); });
        panel->open();
    };
    buildStartView();
    buildProgressView();
    buildResultView();
    newTimer->setInterval(100);
    connect(newTimer, &QTimer::timeout, this, &SameFileDeleteViewController::pollProgress);
    updatePathString(platform::environment().home());
}

SameFileDeleteViewController::~SameFileDeleteViewController() {
    *m_alive = false;
    m_closing = true;
    if (duplicateOpt) duplicateOpt->stopSearch();
    joinWorkers();
    categories.clear();
    delete startView;
    delete progressView;
    delete resultView;
}

void SameFileDeleteViewController::joinWorkers() {
    if (m_searchThread.joinable()) m_searchThread.join();
    if (m_deleteThread.joinable()) m_deleteThread.join();
}

void SameFileDeleteViewController::buildStartView() {
    auto* column = new QVBoxLayout(startView);
    pathTitle = new QLabel(startView);
    pathTitle->setAlignment(Qt::AlignCenter);
    pathTitle->setFont(style::regularFont(16));
    auto* drop = new FolderDropArea(QStringLiteral("duplicates@2x.png"), startView);
    connect(drop, &FolderDropArea::folderDropped, this,
            [this](const QString& folder) { viewDragAction(folder); });
    connect(drop, &FolderDropArea::clicked, this, &SameFileDeleteViewController::clickScanBtn);
    folderButton = new QPushButton(qs(t::kAddButton), startView);
    searchButton = new QPushButton(qs(t::kSearchButton), startView);
    connect(folderButton, &QPushButton::clicked, this, &SameFileDeleteViewController::clickScanBtn);
    connect(searchButton, &QPushButton::clicked, this, &SameFileDeleteViewController::searchBtnClicked);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(folderButton);
    buttons->addWidget(searchButton);
    buttons->addStretch();
    column->addStretch();
    column->addWidget(pathTitle);
    column->addWidget(drop, 0, Qt::AlignHCenter);
    column->addLayout(buttons);
    column->addStretch();
}

void SameFileDeleteViewController::buildProgressView() {
    auto* column = new QVBoxLayout(progressView);
    progressIcon = new QLabel(progressView);
    progressIcon->setFixedSize(120, 120);
    progressFigure = new QLabel(QStringLiteral("0%"), progressView);
    progressFigure->setFont(style::boldFont(24));
    progressFigure->setAlignment(Qt::AlignCenter);
    progressBar = new ProgressBar(progressView);
    progressPath = new QLabel(progressView);
    progressPath->setAlignment(Qt::AlignCenter);
    progressPath->setStyleSheet(style::colorSheet(style::textGrey()));
    stopButton = new QPushButton(qs(t::kStopButton), progressView);
    connect(stopButton, &QPushButton::clicked, this, &SameFileDeleteViewController::stopScanBtnClicked);
    column->addStretch();
    column->addWidget(progressIcon, 0, Qt::AlignHCenter);
    column->addWidget(progressFigure);
    column->addWidget(progressBar);
    column->addWidget(progressPath);
    column->addWidget(stopButton, 0, Qt::AlignHCenter);
    column->addStretch();
}

void SameFileDeleteViewController::buildResultView() {
    auto* column = new QVBoxLayout(resultView);
    auto* filter = new QHBoxLayout;
    segments = new QButtonGroup(this);
    for (int segment = 0; segment <= 6; ++segment) {
        auto* button =
            new QPushButton(segment == 0 ? qs(t::kAllSegment) : qs(t::kSegmentNames[segment]), resultView);
        button->setCheckable(true);
        button->setChecked(segment == 0);
        segments->addButton(button, segment);
        filter->addWidget(button);
    }
    connect(segments, &QButtonGroup::idClicked, this, &SameFileDeleteViewController::segmentSelect);
    titleLabel = new QLabel(resultView);
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setFont(style::regularFont(14));
    titleLabel->setTextFormat(Qt::RichText);

    model = new DuplicateOutlineModel(this);
    outlineView = new QTreeView(resultView);
    outlineView->setModel(model);
    // The branches belong to the name; the check boxes stay in one straight column.
    outlineView->setTreePosition(DuplicateOutlineModel::NameColumn);
    headerBox = new CheckBoxCell(outlineView->header());
    headerBox->move(8, 2);
    connect(headerBox, &QAbstractButton::clicked, this,
            &SameFileDeleteViewController::setAllSelectOrNoSelect);
    outlineView->setIconSize(QSize(30, 30));
    outlineView->setUniformRowHeights(true);
    outlineView->setContextMenuPolicy(Qt::CustomContextMenu);
    outlineView->header()->setSectionsClickable(true);
    outlineView->header()->setStretchLastSection(false);
    outlineView->header()->setSectionResizeMode(DuplicateOutlineModel::NameColumn, QHeaderView::Stretch);
    outlineView->header()->resizeSection(DuplicateOutlineModel::CheckboxColumn, 40);
    outlineView->header()->setMinimumHeight(headerBox->sizeHint().height() + 4);
    outlineView->header()->resizeSection(DuplicateOutlineModel::DateColumn, 150);
    connect(outlineView->header(), &QHeaderView::sectionClicked, this,
            &SameFileDeleteViewController::didClickTableColumn);
    connect(outlineView, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        if (index.column() == DuplicateOutlineModel::CheckboxColumn) rowCheckBoxClicked(index);
    });
    connect(outlineView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (TreeNode* node = model->nodeAt(current)) openItemPath = nodeDataOf(*node).name;
            });
    connect(outlineView, &QTreeView::customContextMenuRequested, this,
            &SameFileDeleteViewController::listRightMouseDown);

    removeButton = new QPushButton(qs(t::kDeleteButton), resultView);
    removeButton->setEnabled(false);
    connect(removeButton, &QPushButton::clicked, this, &SameFileDeleteViewController::removeBtnClicked);
    auto* back = new QPushButton(qs(t::kBackButton), resultView);
    connect(back, &QPushButton::clicked, this, [this] {
        if (m_delegate) m_delegate->backButtonAction();
    });
    removalStatus = new QLabel(resultView);
    removalStatus->setStyleSheet(style::colorSheet(style::textGrey()));
    removalAnimation = new QLabel(resultView);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(back);
    bottom->addWidget(removalAnimation);
    bottom->addWidget(removalStatus, 1);
    bottom->addWidget(removeButton);

    column->addLayout(filter);
    column->addWidget(titleLabel);
    column->addWidget(outlineView, 1);
    column->addLayout(bottom);
}

void SameFileDeleteViewController::clickScanBtn() {
    openFolderPanel(qs(searchPath));
}

void SameFileDeleteViewController::viewDragAction(const QString& folder) {
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return;
    startSearchIn(folder);
}

bool SameFileDeleteViewController::canStartSearch() const {
    return !m_searchThread.joinable() && !m_deleteThread.joinable() && isCanClick;
}

void SameFileDeleteViewController::startSearchIn(const QString& folder) {
    // While a search or a removal runs, a chosen folder must not replace the one being worked on.
    if (!canStartSearch()) return;
    const QByteArray bytes = QFile::encodeName(folder);
    updatePathString(std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
    searchBtnClicked();
}

void SameFileDeleteViewController::updatePathString(const std::string& path) {
    isStopScan = false;
    progressBar->setValue(0);
    const QString shown = qs(path);
    pathTitle->setText(cutSearchPath(shown));
    pathTitle->setToolTip(shown);
    searchPath = path;
}

void SameFileDeleteViewController::searchBtnClicked() {
    if (!canStartSearch()) return;  // one search at a time, and none during a removal
    if (m_delegate) m_delegate->changeToProgressView();
    stopButton->setEnabled(true);
    folderButton->setEnabled(false);
    searchButton->setEnabled(false);
    removeButton->setEnabled(false);
    bSearchFinished = false;

    headerBox->setCheckState(CheckState::None);
    showRoot(nullptr);
    selection.clear();
    categories.clear();
    allTreeNode.reset();
    duplicateOpt = std::make_shared<DuplicateFilesOpt>();
    // Hidden caches and version-control objects of a home folder must not be offered for deletion,
    // and neither must the system's own folders.
    duplicateOpt->setSearchOption({false, false});
    shownProgress.reset();
    progressBar->setValue(0);
    progressFigure->setText(QStringLiteral("0%"));

    std::weak_ptr<bool> alive = m_alive;
    m_searchThread = std::thread([this, alive, facade = duplicateOpt, path = searchPath] {
        facade->beginSearchAtPath(path, 0);
        dispatch::main([this, alive] {
            if (alive.lock() && !m_closing) searchFinished();
        });
    });
    newTimer->start();
}

void SameFileDeleteViewController::pollProgress() {
    if (!duplicateOpt) return;
    if (const auto shown = shownProgress.update(duplicateOpt->getProgress())) {
        progressBar->setValue(static_cast<double>(*shown));
        progressFigure->setText(QStringLiteral("%1%").arg(*shown));
    }
    const QString path = qs(duplicateOpt->getCurrentSearchFile());
    progressPath->setText(path);
    static QFileIconProvider provider;
    progressIcon->setPixmap(provider.icon(QFileInfo(path)).pixmap(120, 120));
}

void SameFileDeleteViewController::stopScanBtnClicked() {
    isStopScan = true;
    searchButton->setEnabled(false);
    stopButton->setEnabled(false);
    newTimer->stop();
    if (duplicateOpt) duplicateOpt->stopSearch();
    std::weak_ptr<bool> alive = m_alive;
    dispatch::mainAfter(std::chrono::milliseconds(1500), [this, alive] {
        if (alive.lock() && m_delegate) m_delegate->backButtonAction();
    });
}

void SameFileDeleteViewController::searchFinished() {
    if (m_searchThread.joinable()) m_searchThread.join();
    stopButton->setEnabled(false);
    std::shared_ptr<SimpleTreeNode> root;
    if (duplicateOpt && duplicateOpt->getDuplicateFiles(root)) {
        allTreeNode = root;
        categories.constructSubtrees(allTreeNode);
    }
    // The filter keeps the segment the user chose before.
    showRoot(categories.rootOfSegment(remberWitchSelect));
    if (model->rowCount() > 0) outlineView->expand(model->index(0, 0));
    updateHeaderBox();
    updateTitle();
    std::weak_ptr<bool> alive = m_alive;
    dispatch::mainAfter(std::chrono::seconds(1), [this, alive] {
        if (!alive.lock()) return;
        bSearchFinished = true;
        folderButton->setEnabled(true);
        searchButton->setEnabled(true);
        newTimer->stop();
        progressPath->clear();
        progressIcon->clear();
        if (!isStopScan && m_delegate) m_delegate->changeToDetailView();
    });
}

void SameFileDeleteViewController::showRoot(SimpleTreeNode* root) {
    treeData = root;
    model->setRoot(root);
}

void SameFileDeleteViewController::refreshTree() {
    // A reset forgets which groups were open; they are opened again afterwards.
    QSet<TreeNode*> expanded;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (outlineView->isExpanded(index)) expanded.insert(model->nodeAt(index));
    }
    model->treeChanged();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (expanded.contains(model->nodeAt(index))) outlineView->expand(index);
    }
}

QString SameFileDeleteViewController::segmentName() const {
    if (remberWitchSelect == 0) return qs(std::string(lastPathComponent(searchPath)));
    return qs(t::kSegmentNames[remberWitchSelect]);
}

void SameFileDeleteViewController::updateTitle() {
    const size_t copies = treeData ? DuplicateSelection::copyCount(*treeData) : 0;
    titleLabel->setText(titleText(segmentName(), copies, selection.markedCount()));
    titleLabel->setToolTip(titleFilesPart(segmentName(), copies));
}

void SameFileDeleteViewController::updateHeaderBox() {
    if (treeData == nullptr || treeData->numberOfChildren() == 0) {
        headerBox->setCheckState(CheckState::Disabled);
        return;
    }
    const int state = DuplicateSelection::headerState(*treeData);
    headerBox->setCheckState(state == 0 ? CheckState::None
                                        : (state == 1 ? CheckState::All : CheckState::Some));
}

void SameFileDeleteViewController::marksChanged() {
    removeButton->setEnabled(selection.markedCount() > 0 && isCanClick);
    updateHeaderBox();
    model->marksChanged();
    updateTitle();
}

void SameFileDeleteViewController::segmentSelect(int segment) {
    if (segment < 0 || segment > 6) return;
    remberWitchSelect = segment;
    segments->button(segment)->setChecked(true);
    showRoot(categories.rootOfSegment(segment));
    updateHeaderBox();
    updateTitle();
}

void SameFileDeleteViewController::setAllSelectOrNoSelect() {
    if (treeData == nullptr || !isCanClick || headerBox->checkState() == CheckState::Disabled) return;
    const bool turnOn = headerBox->imageName() == QLatin1String(kCheckBoxUnselected);
    selection.setAllSelectOrNoSelect(*treeData, turnOn);
    marksChanged();
}

void SameFileDeleteViewController::rowCheckBoxClicked(const QModelIndex& index) {
    TreeNode* node = model->nodeAt(index);
    if (node == nullptr || !isCanClick) return;
    if (nodeDataOf(*node).isGroup()) {
        selection.clickGroup(*node);
    } else {
        TreeNode* group = node->nodeParent();
        const int row = group ? group->indexOfChild(node) : -1;
        if (row < 0) return;
        selection.clickCopy(group->childAtIndex(static_cast<size_t>(row)), confirmEveryCopy);
    }
    marksChanged();
}

void SameFileDeleteViewController::didClickTableColumn(int column) {
    using M = DuplicateOutlineModel;
    if (treeData == nullptr ||
        (column != M::NameColumn && column != M::SizeColumn && column != M::DateColumn))
        return;
    sortDescending = column == lastColumn ? !sortDescending : false;
    lastColumn = column;
    switch (column) {
        case M::NameColumn:
            sortDescending ? treeData->decendingSortName() : treeData->acendingSortName();
            break;
        case M::SizeColumn:
            sortDescending ? treeData->decendingSortSize() : treeData->acendingSortSize();
            break;
        default:
            sortDescending ? treeData->decendingSortDate() : treeData->acendingSortDate();
            break;
    }
    outlineView->header()->setSortIndicatorShown(true);
    outlineView->header()->setSortIndicator(column,
                                            sortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
    refreshTree();
}

std::unique_ptr<QMenu> SameFileDeleteViewController::contextMenuAt(const QPoint& position) {
    TreeNode* node = model->nodeAt(outlineView->indexAt(position));
    if (node == nullptr || nodeDataOf(*node).isGroup()) return nullptr;
    const std::string path = nodeDataOf(*node).name;
    openItemPath = path;
    auto menu = std::make_unique<QMenu>(outlineView);
    menu->addAction(qs(t::kOpen), [path] { platform::workspace().openFile(path); });
    menu->addAction(qs(t::kShowInFolder), [path] { platform::workspace().revealInFileViewer(path); });
    return menu;
}

void SameFileDeleteViewController::listRightMouseDown(const QPoint& position) {
    if (const auto menu = contextMenuAt(position)) menu->exec(outlineView->viewport()->mapToGlobal(position));
}

void SameFileDeleteViewController::removeBtnClicked() {
    if (selection.markedCount() == 0 || !isCanClick) return;
    MarkSureDeleteWC window(qs(t::kConfirmRemoval), {}, topWindow());
    window.delegate = this;
    runConfirmation(window);
}

void SameFileDeleteViewController::deleteFileButtonAction() {
    std::weak_ptr<bool> alive = m_alive;
    dispatch::mainAfter(std::chrono::milliseconds(500), [this, alive] {
        if (!alive.lock() || m_deleteThread.joinable()) return;
        isCanClick = false;
        searchButton->setEnabled(false);
        removeButton->setEnabled(false);
        delNodesArr.clear();
        std::vector<TreeNode::Ref> copies = selection.allSelectNumArr;
        m_removalRoot = searchPath;
        m_deleteThread = std::thread([this, copies = std::move(copies)] { deleteDupFiles(copies); });
    });
}

void SameFileDeleteViewController::deleteDupFiles(std::vector<TreeNode::Ref> copies) {
    std::weak_ptr<bool> alive = m_alive;
    for (const TreeNode::Ref& copy : copies) {
        if (m_closing) return;
        const std::string path = nodeDataOf(*copy).name;
        if (!removePath(path)) continue;
        // Every change to the lists happens on the GUI thread, and this thread waits for it; it stops
        // waiting when the screen is being closed, so closing never waits on itself.
        auto updated = std::make_shared<std::promise<void>>();
        std::future<void> done = updated->get_future();
        dispatch::main([this, alive, copy, path, updated] {
            if (alive.lock() && !m_closing) {
                m_loadingStep = m_loadingStep % 12 + 1;
                removalAnimation->setPixmap(namedPixmap(QStringLiteral("loading_%1.png").arg(m_loadingStep)));
                removalStatus->setText(qs(path));
                delNodesArr.push_back(copy);
                removeCopyFromTrees(copy, categories.allRoots());
                refreshTree();
            }
            updated->set_value();
        });
        while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
            if (m_closing) return;
        }
    }
    dispatch::main([this, alive] {
        if (alive.lock() && !m_closing) deleteFinished();
    });
}

void SameFileDeleteViewController::deleteFinished() {
    if (m_deleteThread.joinable()) m_deleteThread.join();
    for (const auto& copy : delNodesArr) selection.forget(copy.get());
    if (selection.markedCount() > 0) showAdminRightsAlert();
    if (treeData != nullptr) selection.setAllSelectOrNoSelect(*treeData, false);
    removalStatus->clear();
    removalAnimation->clear();
    searchButton->setEnabled(true);
    folderButton->setEnabled(true);
    isCanClick = true;
    marksChanged();
}

}  // namespace mm::app
