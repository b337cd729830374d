/*
 * Drives browser cleaning through a scan page, a busy page and a result page, with the slow work
 * in jobs. A scan first asks about open browsers, then fills browserArr_, the model that both
 * tables are redrawn from; a tick changes the model and redraws. A clean runs on a snapshot of
 * that model and posts each finished item back by its indices, so browserArr_ must keep its shape
 * until cleanEnd. isCanClick_ is false from the press of the clean button until then and keeps a
 * new scan out.
 */
#include "app/browser/InternetViewController.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/browser/SafariAccessNotice.h"
#include "app/browser/Texts.h"
#include "app/toolkit/CheckBoxCell.h"
#include "app/toolkit/NamedImage.h"
#include "app/toolkit/Style.h"
#include "core/browser/BrowserCatalogue.h"
#include "core/browser/BrowserClean.h"
#include "core/browser/BrowserSelection.h"
#include "platform/Workspace.h"

namespace mm::app {

namespace {

using mm::BrowerObj;
using mm::BrowerObjRef;

// The scan starts this long after the user agreed to close the browsers, whether or not they have
// exited by then.
constexpr auto kScanDelayAfterClose = std::chrono::seconds(1);

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QString qText(const std::string& bytes) {
    // The length is passed along, so a zero byte inside the text does not cut it short.
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

CheckState boxState(int isSelect) {
    // The model's 1 is a full tick and 2 a partial one; any other value shows an empty box.
    return isSelect == 1 ? CheckState::All : isSelect == 2 ? CheckState::Some : CheckState::None;
}

QIcon iconOf(const ImageRef& image) {
    if (image.kind == ImageRef::Kind::Named) return namedIcon(qText(image.value));
    // A path ending in ".app" names an application bundle, a folder and not a picture, so it goes
    // straight to the fallback below.
    if (image.kind == ImageRef::Kind::FileIcon && !image.value.ends_with(".app")) {
        const QIcon icon(qText(image.value));
        // An icon made from a file name does not count as null even when the file can't be read,
        // so the test is whether it yields a pixmap.
        if (!icon.pixmap(QSize(32, 32)).isNull()) return icon;
    }
    // No image at all gives an empty icon; an image that could not be loaded gives the fallback
    // picture.
    return image.isNull() ? QIcon() : namedIcon(text(browsertexts::kBrowserFallbackPicture));
}

QTableWidget* makeTable(const QStringList& headers, QWidget* parent) {
    auto* table = new QTableWidget(0, headers.size(), parent);
    table->setHorizontalHeaderLabels(headers);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(40);
    table->setShowGrid(false);
    table->setIconSize(QSize(28, 28));
    // Column 0 holds the tick boxes at a fixed width and column 1 takes the spare space. A caller
    // with more columns sizes those itself.
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    table->setColumnWidth(0, 40);
    table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    return table;
}

}  // namespace

InternetViewController::InternetViewController()
    : root_(new QWidget), ender_(std::make_shared<mm::ProcessEnder>()) {
    root_->setObjectName("internetView");
    pages_ = new QStackedWidget(root_);
    auto* layout = new QVBoxLayout(root_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pages_);
    buildScanPage();
    buildBusyPage();
    buildResultPage();
    pages_->setCurrentWidget(scanPage_);
    // These two functions can be replaced through the setters. The defaults block until the window
    // is closed, and askToClose relies on that to read the answer right after the call.
    runCloseWindow_ = [](CloseBrowerWindowController& window) { window.runModal(); };
    runNotice_ = [](SafariAccessNotice& notice) { notice.runModal(); };
}

InternetViewController::~InternetViewController() {
    // The jobs' callbacks use this object and its widgets, so the jobs are stopped before the view
    // is deleted.
    cleanJob_.stop();
    scanJob_.stop();
    endJob_.stop();
    // The main window owns the view once it shows it; a view it never took goes with its controller.
    if (root_ && !root_->parent()) delete root_;
}

void InternetViewController::buildScanPage() {
    scanPage_ = new QWidget(pages_);
    auto* layout = new QVBoxLayout(scanPage_);
    auto* picture = new QLabel(scanPage_);
    picture->setPixmap(enlargedPixmap(text(browsertexts::kModulePicture), 4));
    auto* title = new QLabel(text(browsertexts::kScanTitle), scanPage_);
    title->setFont(style::boldFont(20));
    auto* hint = new QLabel(text(browsertexts::kScanHint), scanPage_);
    hint->setFont(style::lightFont(13));
    hint->setStyleSheet(style::colorSheet(style::textGrey()));
    hint->setWordWrap(true);  // the line is wider than the page
    hint->setAlignment(Qt::AlignCenter);
    hint->setFixedWidth(540);
    // A wrapped label's height depends on its width. Fixing the height for 540 keeps the layout
    // from squeezing the hint and cutting off its last line.
    hint->setMinimumHeight(hint->heightForWidth(540));
    auto* scan = new QPushButton(text(browsertexts::kScanButton), scanPage_);
    scan->setObjectName("scanButton");
    scan->setFixedSize(160, 44);
    connect(scan, &QPushButton::clicked, this, &InternetViewController::checkOpenBrower);
    layout->addStretch();
    layout->addWidget(picture, 0, Qt::AlignCenter);
    layout->addSpacing(16);
    layout->addWidget(title, 0, Qt::AlignCenter);
    layout->addWidget(hint, 0, Qt::AlignCenter);
    layout->addSpacing(24);
    layout->addWidget(scan, 0, Qt::AlignCenter);
    layout->addStretch();
    pages_->addWidget(scanPage_);
}

void InternetViewController::buildBusyPage() {
    busyPage_ = new QWidget(pages_);
    auto* layout = new QVBoxLayout(busyPage_);
    busyLabel_ = new QLabel(text(browsertexts::kBusyText), busyPage_);
    busyLabel_->setFont(style::regularFont(15));
    auto* spinner = new QProgressBar(busyPage_);
    spinner->setRange(0, 0);  // turns for as long as the page is shown
    spinner->setTextVisible(false);
    spinner->setFixedWidth(240);
    layout->addStretch();
    layout->addWidget(busyLabel_, 0, Qt::AlignCenter);
    layout->addWidget(spinner, 0, Qt::AlignCenter);
    layout->addStretch();
    pages_->addWidget(busyPage_);
}

void InternetViewController::buildResultPage() {
    resultPage_ = new QWidget(pages_);
    auto* layout = new QVBoxLayout(resultPage_);
    nameLabel_ = new QLabel(resultPage_);
    nameLabel_->setObjectName("nameLabel");
    nameLabel_->setFont(style::boldFont(16));
    browserTable_ = makeTable({"", text(browsertexts::kBrowserColumn)}, resultPage_);
    browserTable_->setObjectName("browserTable");
    browserTable_->setFixedWidth(250);
    itemTable_ =
        makeTable({"", text(browsertexts::kItemColumn), text(browsertexts::kSizeColumn)}, resultPage_);
    itemTable_->setObjectName("itemTable");
    itemTable_->setColumnWidth(2, 120);
    connect(browserTable_, &QTableWidget::cellClicked, this, [this](int row, int) { browserRowAction(row); });
    auto* tables = new QHBoxLayout;
    tables->addWidget(browserTable_);
    tables->addWidget(itemTable_, 1);
    backButton_ = new QPushButton(text(browsertexts::kBackButton), resultPage_);
    backButton_->setObjectName("backButton");
    cleanButton_ = new QPushButton(text(browsertexts::kCleanButton), resultPage_);
    cleanButton_->setObjectName("cleanButton");
    cleanButton_->setFixedSize(140, 40);
    connect(backButton_, &QPushButton::clicked, this, &InternetViewController::backHomeButtonAction);
    connect(cleanButton_, &QPushButton::clicked, this, &InternetViewController::cleanButtonAction);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(backButton_);
    bottom->addStretch();
    bottom->addWidget(cleanButton_);
    layout->addWidget(nameLabel_);
    layout->addLayout(tables, 1);
    layout->addLayout(bottom);
    pages_->addWidget(resultPage_);
}

InternetViewController::Page InternetViewController::page() const {
    // The page is read from the widget on show and not kept separately, so the two can't disagree.
    if (pages_->currentWidget() == busyPage_) return Page::Busy;
    return pages_->currentWidget() == resultPage_ ? Page::Result : Page::Scan;
}

QString InternetViewController::nameLabelText() const {
    return nameLabel_->text();
}

bool InternetViewController::cleanButtonEnabled() const {
    return cleanButton_->isEnabled();
}

bool InternetViewController::cleaning() const {
    // The flag covers the time when the question about open browsers is on screen and the job has
    // not started yet.
    return cleanJob_.running() || !isCanClick_;
}

void InternetViewController::setCloseWindowRunner(std::function<void(CloseBrowerWindowController&)> run) {
    runCloseWindow_ = std::move(run);
}

void InternetViewController::setNoticeRunner(std::function<void(SafariAccessNotice&)> run) {
    runNotice_ = std::move(run);
}

void InternetViewController::setProcessEnder(std::shared_ptr<mm::ProcessEnder> ender) {
    // A running job holds its own shared pointer to the previous object, so replacing it here does
    // not pull it away.
    ender_ = std::move(ender);
}

bool InternetViewController::askToClose(const mm::RunningBrowsers& running) {
    // One window is made at the first need and used again for later questions; just its note
    // changes.
    if (!closeBroWC_) {
        closeBroWC_ = std::make_unique<CloseBrowerWindowController>();
        closeBroWC_->delegate = this;
    }
    // Cleared before each question so that an earlier yes can't count again. The Close button sets
    // it through closeBrowerButtonAction while the runner is still in its call; Cancel leaves it
    // false.
    isClose_ = false;
    closeBroWC_->changeNodeLabelWithStr(qText(running.message()));
    runCloseWindow_(*closeBroWC_);
    return isClose_;
}

void InternetViewController::closeBrowerButtonAction() {
    isClose_ = true;
}

void InternetViewController::checkOpenBrower() {
    // A click is ignored while a scan runs or a clean is under way, since a new scan would empty
    // the list that the clean reports into.
    if (scanJob_.running() || !isCanClick_) return;
    allOpenId_.clear();
    isClose_ = false;
    const auto running = mm::runningBrowsersForScan(platform::workspace().runningApplications());
    if (running.empty()) {
        getBrowserArr();
        return;
    }
    // A refusal drops the whole scan: the scan page stays and no browser is ended.
    if (!askToClose(running)) return;
    allOpenId_ = running.allOpenId;
    // The job gets copies of the pointer and the process ids, so it does not read members that the
    // GUI thread may change.
    endJob_.start([ender = ender_, pids = allOpenId_](std::stop_token) { ender->doAction(pids); });
    dispatch::mainAfter(receiver_, kScanDelayAfterClose, [this] { getBrowserArr(); });
}

void InternetViewController::getBrowserArr() {
    // Checked again because this also runs from a delayed call, by which time another scan may
    // have started.
    if (scanJob_.running()) return;
    busyLabel_->setText(text(browsertexts::kBusyText));
    pages_->setCurrentWidget(busyPage_);
    browserArr_.clear();
    // The job fills this shared vector and the callback moves it into browserArr_ afterwards, so
    // the member is touched on the GUI thread alone.
    auto found = std::make_shared<std::vector<BrowerObjRef>>();
    scanJob_.start([found](std::stop_token stop) { *found = mm::BrowserCatalogue().getBrowserArr(stop); },
                   receiver_, [this, found] { showResult(std::move(*found)); });
}

void InternetViewController::showResult(std::vector<BrowerObjRef> browsers) {
    browserArr_ = std::move(browsers);
    // Set before the tables are reloaded, because reloadTables uses it to choose whose items to
    // list. An index left from a longer list could point past the end.
    broSelectIndex_ = 0;
    pages_->setCurrentWidget(resultPage_);
    reloadTables();
    changeCleanButtonState();
    changeDetail();
}

void InternetViewController::backHomeButtonAction() {
    // Leaving the result page is refused while items are being cleaned.
    if (cleanJob_.running()) return;
    pages_->setCurrentWidget(scanPage_);
}

void InternetViewController::browserRowAction(int row) {
    if (row < 0 || static_cast<size_t>(row) >= browserArr_.size()) return;
    broSelectIndex_ = row;
    reloadTables();
    changeDetail();
}

void InternetViewController::selectBrower(int table, int row) {
    if (cleanJob_.running() || row < 0) return;
    // Table 0 lists the browsers; the other one lists the items of the browser at broSelectIndex_.
    // Both rows are checked against the model, since a tick box knows nothing but its row number.
    if (table == 0) {
        if (static_cast<size_t>(row) >= browserArr_.size()) return;
        mm::selectBrowser(*browserArr_[static_cast<size_t>(row)]);
    } else {
        if (static_cast<size_t>(broSelectIndex_) >= browserArr_.size()) return;
        const auto& items = browserArr_[static_cast<size_t>(broSelectIndex_)]->chrArr;
        if (static_cast<size_t>(row) >= items.size()) return;
        mm::selectItem(*items[static_cast<size_t>(row)]);
    }
    // A click also changes the box itself; the reload sets every box from the model again, so the
    // model has the last word. It also shows what one tick changed in the other table.
    reloadTables();
    changeCleanButtonState();
}

void InternetViewController::changeCleanButtonState() {
    cleanButton_->setEnabled(mm::canClean(browserArr_));
}

void InternetViewController::changeDetail() {
    const bool any = static_cast<size_t>(broSelectIndex_) < browserArr_.size();
    // With an empty result index 0 is already out of range, and the heading is blank.
    nameLabel_->setText(any ? qText(browserArr_[static_cast<size_t>(broSelectIndex_)]->name) : QString());
}

CheckBoxCell* InternetViewController::tickBox(QTableWidget* table, int tableIndex, size_t row) {
    // A row keeps its box from one reload to the next; a box only says which row it ticks.
    const int r = static_cast<int>(row);
    if (auto* box = qobject_cast<CheckBoxCell*>(table->cellWidget(r, 0))) return box;
    auto* box = new CheckBoxCell;
    // The clicked signal comes from the user's clicks and not from states set in code, so
    // reloadTables can set the boxes without calling back here.
    connect(box, &QAbstractButton::clicked, this, [this, tableIndex, r] { selectBrower(tableIndex, r); });
    table->setCellWidget(r, 0, box);
    return box;
}

void InternetViewController::reloadTables() {
    // Rows dropped here take their tick boxes with them; rows added get a box from tickBox in the
    // loop.
    browserTable_->setRowCount(static_cast<int>(browserArr_.size()));
    for (size_t row = 0; row < browserArr_.size(); ++row) {
        const BrowerObj& browser = *browserArr_[row];
        tickBox(browserTable_, 0, row)->setCheckState(boxState(browser.isSelect));
        QString name = qText(browser.name);
        // Only the displayed copy changes: "Safari.app" is shown as "Safari " while the model
        // keeps the full name.
        name.replace(QStringLiteral(".app"), QStringLiteral(" "));
        // The table owns its items and deletes the old one when a new one is set, so each reload
        // can simply make new ones.
        browserTable_->setItem(static_cast<int>(row), 1, new QTableWidgetItem(iconOf(browser.iconImage), name));
    }
    if (!browserArr_.empty()) browserTable_->selectRow(broSelectIndex_);
    const bool any = static_cast<size_t>(broSelectIndex_) < browserArr_.size();
    // Points into the model, so it is valid only as long as browserArr_ is not changed. Null means
    // no browser is selected; the item table then gets 0 rows and the loop does not run.
    const auto* items = any ? &browserArr_[static_cast<size_t>(broSelectIndex_)]->chrArr : nullptr;
    itemTable_->clearSelection();
    itemTable_->setRowCount(items ? static_cast<int>(items->size()) : 0);
    for (size_t row = 0; items && row < items->size(); ++row) {
        const BrowerObj& item = *(*items)[row];
        tickBox(itemTable_, 1, row)->setCheckState(boxState(item.isSelect));
        itemTable_->setItem(static_cast<int>(row), 1,
                            new QTableWidgetItem(iconOf(item.iconImage), qText(mm::itemTitle(item.name))));
        itemTable_->setItem(static_cast<int>(row), 2, new QTableWidgetItem(qText(item.size)));
    }
}

void InternetViewController::cleanButtonAction() {
    if (cleanJob_.running() || scanJob_.running()) return;
    // Cleared before the question is asked, because a modal window keeps handling events. Each way
    // out must set it again: the refusal below does so, and otherwise cleanEnd.
    isCanClick_ = false;
    allOpenId_.clear();
    const auto running =
        mm::runningBrowsersForClean(platform::workspace().runningApplications(), browserArr_);
    if (!running.empty() && !askToClose(running)) {
        isCanClick_ = true;
        return;
    }
    allOpenId_ = running.allOpenId;
    // With no browser open the list is empty, and the job starts cleaning without waiting.
    cleanBrowerFiles(allOpenId_);
}

void InternetViewController::cleanBrowerFiles(std::vector<pid_t> ended) {
    // Safari's folder is checked once; every Safari entry then tells the user and is skipped.
    const bool safariWritable = mm::safariFolderWritable();
    // A task holds indices and not pointers, because the same pair is used twice: in the job on
    // the copies and on the GUI thread on browserArr_.
    struct Task {
        size_t browser;
        size_t item;
    };
    std::vector<Task> tasks;
    std::vector<size_t> cleanedBrowsers;
    for (size_t b = 0; b < browserArr_.size(); ++b) {
        const BrowerObj& browser = *browserArr_[b];
        // This comes before the selection test, so the notice appears for an unticked Safari entry
        // too. The skipped browser also stays out of cleanedBrowsers and keeps its ticks.
        if (!safariWritable && browser.name.find("Safari") != std::string::npos) {
            SafariAccessNotice notice(root_ ? root_->window() : nullptr);
            runNotice_(notice);
            if (root_) root_->window()->activateWindow();
            continue;
        }
        if (browser.isSelect == 0) continue;
        cleanedBrowsers.push_back(b);
        for (size_t i = 0; i < browser.chrArr.size(); ++i) {
            // Anything but 0 counts as chosen. Items 1 and 3 ticked in the first browser give the
            // tasks {0, 1} and {0, 3}.
            if (browser.chrArr[i]->isSelect != 0) tasks.push_back({b, i});
        }
    }
    // Locked until cleanEnd, so that neither the ticks nor the list can change under the indices
    // in use. With no tasks the job still runs, and its end unlocks them.
    browserTable_->setEnabled(false);
    itemTable_->setEnabled(false);
    backButton_->setEnabled(false);
    cleanButton_->setEnabled(false);
    // The job works on these copies while itemCleaned updates browserArr_ on the GUI thread, so
    // the two need no lock.
    auto copies = mm::snapshot(browserArr_);
    cleanJob_.start(
        [this, copies = std::move(copies), tasks = std::move(tasks), ended = std::move(ended),
         ender = ender_](std::stop_token stop) {
            // A browser still exiting holds or rewrites its databases: wait for it, a bounded time.
            if (!ended.empty()) {
                // The request to exit is made inside the job, as the wait after it would otherwise
                // freeze the window.
                ender->doAction(ended);
                ender->waitUntilGone(ended, mm::kExitWait, stop);
            }
            for (const Task& task : tasks) {
                // A stop takes effect between items: one already begun is finished, and the rest
                // are left alone.
                if (stop.stop_requested()) return;
                auto after = mm::cleanItem(*copies[task.browser]->chrArr[task.item]);
                // Each result is posted as soon as its item is done, so the table follows the
                // progress of the clean.
                dispatch::main(receiver_, [this, task, after] { itemCleaned(task.browser, task.item, after); });
            }
        },
        receiver_, [this, cleanedBrowsers] { cleanEnd(cleanedBrowsers); });
}

void InternetViewController::itemCleaned(size_t browser, size_t item, const std::optional<std::string>& text) {
    // The indices come from the snapshot, so they are checked against the list as it is now.
    if (browser >= browserArr_.size() || item >= browserArr_[browser]->chrArr.size()) return;
    BrowerObj& cleaned = *browserArr_[browser]->chrArr[item];
    // Without a text the old size stays on show; the tick is cleared in both cases.
    if (text) cleaned.size = *text;
    cleaned.isSelect = 0;
    reloadTables();
}

void InternetViewController::cleanEnd(const std::vector<size_t>& cleanedBrowsers) {
    for (const size_t b : cleanedBrowsers) {
        // itemCleaned clears the items' ticks only, so a browser's own tick lasts until the whole
        // clean has ended.
        if (b < browserArr_.size()) browserArr_[b]->isSelect = 0;
    }
    browserTable_->setEnabled(true);
    itemTable_->setEnabled(true);
    backButton_->setEnabled(true);
    // The button stays off after a clean; the next tick in either table decides its state again
    // through changeCleanButtonState.
    cleanButton_->setEnabled(false);
    reloadTables();
    // Scans are allowed again only after the ticks, controls and tables have been put in order.
    isCanClick_ = true;
}

}  // namespace mm::app
