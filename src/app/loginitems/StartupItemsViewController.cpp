/*
 * Shows the login items in a table and turns clicks into changes of the platform's login item
 * list. Data goes round in a loop: updateLoginItemsList() collects rows on a job, rowsCollected()
 * puts them into selection_ on the main thread, and reloadData() rebuilds the table from there.
 * Adding and removing write to the platform list instead of the table, and an announced change
 * leads back into the same refresh. isScan_ and isDeleteing_ hold off a refresh while another one
 * or a removal of ticked rows runs. Tick changes are followed by changeSelectAllButtonState(),
 * which brings the header box and the remove button in line.
 */
#include "app/loginitems/StartupItemsViewController.h"

#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/loginitems/Texts.h"
#include "app/toolkit/CheckBoxCell.h"
#include "app/toolkit/NamedImage.h"
#include "app/toolkit/Style.h"
#include "app/toolkit/Texts.h"
#include "core/loginitems/LoginItemRows.h"
#include "platform/Environment.h"
#include "platform/LoginItems.h"

namespace mm::app {

namespace {

// The table's column indexes from left to right. kColumnCount has to stay last, because the table
// is created with that many columns.
enum Column { kNameColumn, kKindColumn, kHideColumn, kRemoveColumn, kColumnCount };

// Runs modally and returns once the panel is closed. A cancelled panel gives an empty list, which
// addButtonAction() takes as nothing to add.
std::vector<std::string> runSheetPanel(const std::string& startFolder) {
    QFileDialog panel(nullptr, QString(), pathText(startFolder));
    panel.setFileMode(QFileDialog::ExistingFiles);
    panel.setLabelText(QFileDialog::Accept, QString::fromUtf8(loginitemstexts::kAdd));
    panel.setOption(QFileDialog::DontResolveSymlinks, false);
    panel.resize(500, 300);
    std::vector<std::string> chosen;
    if (panel.exec() != QDialog::Accepted) return chosen;
    for (const QString& file : panel.selectedFiles()) chosen.push_back(pathBytes(file));
    return chosen;
}

}  // namespace

StartupItemsViewController::StartupItemsViewController() : runOpenPanel(runSheetPanel) {
    buildView();
    changeSelectAllButtonState();
    // Registered after buildView(), because the handler works on the widgets. The callback itself
    // only posts to the main thread, so the table is not touched from wherever the change is
    // announced.
    observer_ = platform::loginItems().observe(
        [token = receiver_.token(), this] { dispatch::main(token, [this] { loginItemsListDidChange(); }); });
}

StartupItemsViewController::~StartupItemsViewController() {
    // The observer goes before the job is stopped: a change announced in between could otherwise
    // start a new refresh.
    observer_.reset();
    refresh_.stop();
}

void StartupItemsViewController::buildView() {
    root_ = new QWidget;
    root_->setObjectName("StartupItemsView");
    auto* layout = new QVBoxLayout(root_);
    layout->setContentsMargins(20, 20, 20, 16);

    auto* title = new QLabel(QString::fromUtf8(loginitemstexts::kTitle));
    title->setFont(style::boldFont(16));
    layout->addWidget(title);

    table_ = new QTableWidget(0, kColumnCount);
    table_->setHorizontalHeaderLabels(
        {QString::fromUtf8(loginitemstexts::kName), QString::fromUtf8(loginitemstexts::kKind), "", ""});
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setDragEnabled(false);
    table_->verticalHeader()->hide();
    table_->setShowGrid(false);
    table_->setIconSize(QSize(24, 24));
    auto* header = table_->horizontalHeader();
    header->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(kKindColumn, QHeaderView::Fixed);
    header->setSectionResizeMode(kHideColumn, QHeaderView::Fixed);
    header->setSectionResizeMode(kRemoveColumn, QHeaderView::Fixed);
    table_->setColumnWidth(kKindColumn, 110);
    table_->setColumnWidth(kHideColumn, 50);
    table_->setColumnWidth(kRemoveColumn, 80);
    layout->addWidget(table_, 1);

    // The header tick box sits over the "Hide" column's header.
    headerBox_ = new CheckBoxCell(header);
    // The box is a plain child of the header, not part of its layout, so it has to be placed again
    // when the sections move. With the column 50 wide, the 18-point box starts (50 - 18) / 2 = 16
    // points into it.
    connect(header, &QHeaderView::geometriesChanged, headerBox_, [this, header] {
        const int x =
            header->sectionViewportPosition(kHideColumn) + (table_->columnWidth(kHideColumn) - 18) / 2;
        headerBox_->setGeometry(x, (header->height() - 18) / 2, 18, 18);
    });
    connect(headerBox_, &QAbstractButton::clicked, this, [this] { setAllSelectOrNoSelect(); });

    emptyLabel_ = new QLabel(QString::fromUtf8(loginitemstexts::kEmpty), table_->viewport());
    emptyLabel_->setAlignment(Qt::AlignCenter);
    emptyLabel_->setStyleSheet(style::colorSheet(style::textGrey()));

    auto* buttons = new QHBoxLayout;
    addButton_ = new QPushButton(QString::fromUtf8(loginitemstexts::kAdd));
    removeButton_ = new QPushButton(QString::fromUtf8(loginitemstexts::kRemove));
    removeButton_->setEnabled(false);
    buttons->addWidget(addButton_);
    buttons->addStretch();
    buttons->addWidget(removeButton_);
    layout->addLayout(buttons);
    connect(addButton_, &QPushButton::clicked, this, [this] { addButtonAction(); });
    connect(removeButton_, &QPushButton::clicked, this, [this] { removeButtonActoion(); });
    // The tick is only an icon in a cell that can't be edited, so a click on its cell has to be
    // turned into a toggle here. Clicks in the other columns just select the row.
    connect(table_, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column == kHideColumn) setHideStar(row);
    });
}

// The answer is always yes; the call matters for its side effect, a fresh reading of the list. The
// cast is needed because the interface declares the question const.
bool StartupItemsViewController::isCanClick() const {
    const_cast<StartupItemsViewController*>(this)->updateLoginItemsList();
    return true;
}

void StartupItemsViewController::updateLoginItemsList() {
    if (isScan_ || isDeleteing_) return;  // dropped, not queued
    isScan_ = true;
    // The old rows go at once, so no click can act on a row from the previous reading while the
    // new one is under way.
    selection_.setRows({});
    reloadData();
    // The job only reads the platform list. The rows are moved to the main thread, where
    // selection_ and the widgets are changed.
    refresh_.start([token = receiver_.token(), this](std::stop_token) {
        auto rows = mm::collectLoginItems(platform::loginItems());
        dispatch::main(token, [this, rows = std::move(rows)]() mutable { rowsCollected(std::move(rows)); });
    });
}

void StartupItemsViewController::rowsCollected(std::vector<ASLoginStartItemRef> rows) {
    selection_.setRows(std::move(rows));
    reloadData();
    changeSelectAllButtonState();
    isScan_ = false;
}

void StartupItemsViewController::addButtonAction() {
    const auto chosen = runOpenPanel(platform::environment().systemPath("/Applications"));
    if (chosen.empty()) return;
    // Appending one by one keeps the chosen order at the end of the list.
    for (const std::string& path : chosen) platform::loginItems().insertLast(path);
    updateLoginItemsList();
}

void StartupItemsViewController::setHideStar(int row) {
    // A negative row must be stopped before the cast, which would turn -1 into a huge index.
    if (row < 0) return;
    selection_.setHideStar(static_cast<size_t>(row));
    reloadData();
    changeSelectAllButtonState();
}

void StartupItemsViewController::setAllSelectOrNoSelect() {
    selection_.setAllSelectOrNoSelect();
    reloadData();
    changeSelectAllButtonState();
}

// Derives the header box and the remove button from the present ticks, so it has to run after each
// change to them. An empty table is set to None directly instead of asking checkStateFor() about 0
// of 0 rows.
void StartupItemsViewController::changeSelectAllButtonState() {
    const size_t rows = selection_.allItems().size();
    selection_.changeSelectAllButtonState();
    headerBox_->setCheckState(rows == 0
                                  ? CheckState::None
                                  : checkStateFor(static_cast<long long>(selection_.deleteItems().size()),
                                                  static_cast<long long>(rows)));
    removeButton_->setEnabled(selection_.canRemove());
}

// Removes the ticked rows' entries by path. While isDeleteing_ is set, updateLoginItemsList()
// returns at once, so the model can't be refilled in the middle of the loop.
void StartupItemsViewController::removeButtonActoion() {
    isDeleteing_ = true;
    // The loop runs over its own copy of the list, as untick() changes the selection meanwhile.
    const auto rows = selection_.allItems();
    for (const auto& row : rows) {
        if (!row->bIsSelected) continue;
        mm::removeEntriesWithPath(platform::loginItems(), row->path);
        selection_.untick(row);
    }
    isDeleteing_ = false;
    changeSelectAllButtonState();
    // The rows are not edited here: the list announces the change, and the refresh shows it.
}

// Removes a single row's entries, ticked or not. The row number was fixed when its button was
// made, so it is checked against the current list first.
void StartupItemsViewController::removeItemsAction(int row) {
    if (row < 0 || static_cast<size_t>(row) >= selection_.allItems().size()) return;
    const ASLoginStartItemRef item = selection_.allItems()[static_cast<size_t>(row)];
    mm::removeEntriesWithPath(platform::loginItems(), item->path);
    selection_.untick(item);
    changeSelectAllButtonState();
}

void StartupItemsViewController::loginItemsListDidChange() {
    // The focus may sit on a row's remove button, which the refresh is about to destroy with its
    // row.
    if (QWidget* focused = root_->focusWidget()) focused->clearFocus();
    updateLoginItemsList();
}

// Rebuilds each row from selection_ instead of updating cells. setItem() hands the new item to the
// table, which deletes the one it replaces.
void StartupItemsViewController::reloadData() {
    const auto& rows = selection_.allItems();
    table_->setRowCount(static_cast<int>(rows.size()));
    const QFileIconProvider icons;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const ASLoginStartItem& item = *rows[static_cast<size_t>(i)];
        auto* name = new QTableWidgetItem(icons.icon(QFileInfo(pathText(item.path))), toQString(item.name));
        name->setToolTip(pathText(item.path));
        table_->setItem(i, kNameColumn, name);
        table_->setItem(i, kKindColumn, new QTableWidgetItem(toQString(item.subName)));
        auto* tick = new QTableWidgetItem;
        tick->setIcon(namedIcon(item.bIsSelected ? kCheckBoxChecked : kCheckBoxUnselected));
        // The icon's name is kept as data too, so the tick state can be read from the cell without
        // comparing pictures.
        tick->setData(Qt::UserRole,
                      QString::fromLatin1(item.bIsSelected ? kCheckBoxChecked : kCheckBoxUnselected));
        table_->setItem(i, kHideColumn, tick);
        auto* remove = new QPushButton(QString::fromUtf8(loginitemstexts::kRemove));
        remove->setFlat(true);
        remove->setStyleSheet(style::colorSheet(style::selectedGreen()));
        // The button remembers its row number, not the item. That holds because the buttons are
        // made anew whenever the rows are reloaded.
        connect(remove, &QPushButton::clicked, this, [this, i] { removeItemsAction(i); });
        table_->setCellWidget(i, kRemoveColumn, remove);
        table_->setRowHeight(i, 36);
    }
    emptyLabel_->setVisible(rows.empty() && !isScan_);
    emptyLabel_->setGeometry(table_->viewport()->rect());
}

}  // namespace mm::app
