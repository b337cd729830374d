/*
 * Shows the running applications in a table with tick boxes, force-quits the ticked ones, and
 * displays processor, memory and disk temperature figures. Table, labels and allApplications_ are
 * touched on the GUI thread only; collecting, sampling and quitting run in three separate jobs
 * that post their results back through receiver_. Table row i is allApplications_[i], so a change
 * to the list or its ticks is followed by reloadData, which redraws the rows, and mostly by
 * changeSelectAllButton, which derives the header box and quit button from them.
 */
#include "app/processes/TaskManagerViewController.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/processes/Texts.h"
#include "app/toolkit/CheckBoxCell.h"
#include "app/toolkit/NamedImage.h"
#include "app/toolkit/Style.h"
#include "app/toolkit/Texts.h"
#include "core/common/CommUti.h"
#include "core/common/Log.h"
#include "platform/HostStatistics.h"
#include "platform/Workspace.h"

namespace mm::app {

namespace {

// The values are the table's column indexes and must match the order of the header labels in
// buildView. kColumnCount stays last so that it equals the number of columns.
enum Column { kCheckColumn, kNameColumn, kSizeColumn, kColumnCount };

constexpr auto kFiguresInterval = std::chrono::seconds(3);
constexpr auto kTemperatureInterval = std::chrono::seconds(60);

// Adds a figure with its caption below and returns the figure's label, which the caller keeps to
// update later. The label shows kNoFigure until a first reading arrives.
QLabel* figureLabel(QBoxLayout* into, const char* caption) {
    auto* column = new QVBoxLayout;
    auto* value = new QLabel(QString::fromUtf8(processestexts::kNoFigure));
    value->setFont(style::boldFont(22));
    value->setAlignment(Qt::AlignCenter);
    auto* name = new QLabel(QString::fromUtf8(caption));
    name->setAlignment(Qt::AlignCenter);
    name->setStyleSheet(style::colorSheet(style::textGrey()));
    column->addWidget(value);
    column->addWidget(name);
    into->addLayout(column);
    return value;
}

// Cuts one trailing ".app", so "Example.app" becomes "Example"; a name without that ending comes
// back unchanged.
QString nameWithoutApp(const std::string& name) {
    QString text = toQString(name);
    if (text.endsWith(".app")) text.chop(4);
    return text;
}

}  // namespace

// The view is built first because the later calls need its labels and table, and cpuCount_ is set
// before updateSysStat because the sampling job reads it. repeatEvery waits one interval before
// its first tick, hence the direct calls for the list and the figures. The temperature has no such
// call, so its label keeps kNoFigure for the first 60 seconds.
TaskManagerViewController::TaskManagerViewController() {
    readTemperature = [this]() -> std::optional<int> {
        if (!smartAttribute_) {
            smartAttribute_ = std::make_unique<mm::CSMARTAttribute>();
            smartAttribute_->GetSmartAttribute("disk0");
        }
        return smartAttribute_->GetTemperature();
    };
    buildView();
    cpuCount_ = cpuMonitor_.getNumCPUs();
    getAllProcess();
    updateSysStat();
    repeatEvery(kFiguresInterval, &TaskManagerViewController::changeCpuAndMemory);
    repeatEvery(kTemperatureInterval, &TaskManagerViewController::setiTemperature);
}

// Members are destroyed in reverse order of declaration, so the three jobs go before receiver_,
// the monitors and the list. Keep the jobs last in the class, since their work uses those members
// through this.
TaskManagerViewController::~TaskManagerViewController() = default;

void TaskManagerViewController::buildView() {
    root_ = new QWidget;
    auto* layout = new QVBoxLayout(root_);
    layout->setContentsMargins(20, 16, 20, 16);
    auto* figures = new QHBoxLayout;
    cpuLabel_ = figureLabel(figures, processestexts::kCpu);
    memoryLabel_ = figureLabel(figures, processestexts::kMemory);
    temperatureLabel_ = figureLabel(figures, processestexts::kTemperature);
    layout->addLayout(figures);

    auto* title = new QLabel(QString::fromUtf8(processestexts::kTitle));
    title->setFont(style::boldFont(14));
    layout->addWidget(title);
    table_ = new QTableWidget(0, kColumnCount);
    table_->setHorizontalHeaderLabels(
        {"", QString::fromUtf8(processestexts::kName), QString::fromUtf8(processestexts::kSize)});
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->verticalHeader()->hide();
    table_->setShowGrid(false);
    table_->setIconSize(QSize(24, 24));
    auto* header = table_->horizontalHeader();
    header->setSectionResizeMode(kCheckColumn, QHeaderView::Fixed);
    header->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(kSizeColumn, QHeaderView::Fixed);
    table_->setColumnWidth(kCheckColumn, 44);
    table_->setColumnWidth(kSizeColumn, 120);
    layout->addWidget(table_, 1);
    headerBox_ = new CheckBoxCell(header);
    // Keeps the box centred in the header cell whenever the header's geometry changes. Across, (44
    // - 18) / 2 = 13 for the 44 wide column; down, a header 30 high gives (30 - 18) / 2 = 6. A
    // change to the column width needs a new 13.
    connect(header, &QHeaderView::geometriesChanged, headerBox_,
            [this] { headerBox_->setGeometry(13, (table_->horizontalHeader()->height() - 18) / 2, 18, 18); });
    connect(headerBox_, &QAbstractButton::clicked, this, [this] { setAllSelectOrNoSelect(); });
    // Only a click in the tick column toggles a row; clicks on the name or size just select it.
    connect(table_, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column == kCheckColumn) changeCloseButtonState(row);
    });

    auto* buttons = new QHBoxLayout;
    refreshButton_ = new QPushButton(QString::fromUtf8(processestexts::kRefresh));
    messageLabel_ = new QLabel;
    messageLabel_->setStyleSheet(style::colorSheet(QColor(208, 2, 27)));
    quitButton_ = new QPushButton(QString::fromUtf8(processestexts::kQuit));
    quitButton_->setEnabled(false);
    buttons->addWidget(refreshButton_);
    buttons->addWidget(messageLabel_, 1);
    buttons->addWidget(quitButton_);
    layout->addLayout(buttons);
    connect(refreshButton_, &QPushButton::clicked, this, [this] { refButtonAction(); });
    connect(quitButton_, &QPushButton::clicked, this, [this] { closeButtonAction(); });
}

void TaskManagerViewController::repeatEvery(dispatch::Duration interval,
                                            void (TaskManagerViewController::*tick)()) {
    // Each tick arms the next one after it has run, so ticks of one timer cannot overlap, and a
    // slow tick delays the next instead of piling up.
    dispatch::mainAfter(receiver_, interval, [this, interval, tick] {
        (this->*tick)();
        repeatEvery(interval, tick);
    });
}

void TaskManagerViewController::getAllProcess() {
    collect(false);
}

// Reads the running applications off the GUI thread (the process table is read for them); with
// `onlyWhenCountChanged` (the periodic check) rows are made only when the count rule says so.
void TaskManagerViewController::collect(bool onlyWhenCountChanged) {
    if (collecting_) return;  // the collection under way finds the same applications
    collecting_ = true;
    // The job works on its own copy of the list, so the GUI thread may add or remove rows
    // meanwhile. The row objects themselves are shared through the refs.
    collect_.start(
        [token = receiver_.token(), rows = allApplications_, onlyWhenCountChanged, this](std::stop_token) {
            const auto running = platform::workspace().runningApplications();
            std::vector<TaskManagerInfoRef> made;
            if (!onlyWhenCountChanged || mm::needsCollecting(running.size(), rows.size()))
                made = mm::newApplicationRows(running, rows, platform::hostStatistics());
            dispatch::main(token, [this, made = std::move(made)] {
                collecting_ = false;
                // Rows made while a refresh emptied the list are still new to it; numbers already listed
                // stay.
                for (const auto& row : made) {
                    // Compares by pID because the list may have changed since the job took its
                    // copy. Merging only adds rows; they leave the list through refButtonAction or
                    // quitEnded.
                    const bool listed =
                        std::any_of(allApplications_.begin(), allApplications_.end(),
                                    [&](const TaskManagerInfoRef& r) { return r->pID == row->pID; });
                    if (!listed) allApplications_.push_back(row);
                }
                reloadData();
                changeSelectAllButton();
            });
        });
}

// Starts the list afresh, which also drops all ticks. The list must be emptied before
// getAllProcess, which copies it to tell new applications from known ones, and collecting_ must be
// false or collect would return at once.
void TaskManagerViewController::refButtonAction() {
    allApplications_.clear();
    messageLabel_->clear();
    reloadData();
    changeSelectAllButton();
    collecting_ = false;
    collect_.stop();
    getAllProcess();
}

void TaskManagerViewController::checkApp() {
    collect(true);
}

void TaskManagerViewController::changeCpuAndMemory() {
    updateSysStat();
    checkApp();
}

void TaskManagerViewController::updateSysStat() {
    // Skips this tick if the last sample is still under way, so the two monitors are used by one
    // pass at a time.
    if (sample_.running()) return;
    sample_.start([token = receiver_.token(), this](std::stop_token) {
        const auto load = averageLoad(cpuMonitor_.monitorCPU(), cpuCount_);
        const SSMemoryInfo memory = memoryMonitor_.usagePercent();
        dispatch::main(token, [this, load, memory] {
            // Without a load the label keeps its previous text. The load is a fraction, so 0.125
            // is shown as 12.5 percent.
            if (load) showPercent(cpuLabel_, *load * 100.0);
            memoryInfo_ = memory;
            showPercent(memoryLabel_, memoryInfo_.usedPercent());
        });
    });
}

// Sets both text and colour from the same percentage, so the two always agree.
void TaskManagerViewController::showPercent(QLabel* label, double percent) {
    label->setText(toQString(mm::percentText(percent)));
    const Color c = mm::percentColor(percent);
    label->setStyleSheet(
        style::colorSheet(QColor::fromRgbF(float(c.red), float(c.green), float(c.blue), float(c.alpha))));
}

// Runs the reader directly on the calling thread, unlike the other figures. An empty
// readTemperature turns the reading off.
void TaskManagerViewController::setiTemperature() {
    if (!readTemperature) return;
    if (const auto degrees = readTemperature())
        temperatureLabel_->setText(toQString(mm::temperatureText(*degrees)));
}

void TaskManagerViewController::changeCloseButtonState(int row) {
    // The row number comes from the table and indexes the list directly, which holds only while
    // the table shows the list in its own order; sorting the table would tick the wrong
    // application.
    if (row < 0 || static_cast<size_t>(row) >= allApplications_.size()) return;
    auto& item = *allApplications_[static_cast<size_t>(row)];
    item.bIsSelected = !item.bIsSelected;
    reloadData();
    changeSelectAllButton();
}

// Unticks everything only if all rows were ticked (state 1). From none (0) or some (2) it ticks
// them all, so with 2 of 5 ticked the first click gives 5 and the second 0.
void TaskManagerViewController::setAllSelectOrNoSelect() {
    const bool untick = selectAllButSt_ == 1;
    for (const auto& row : allApplications_) row->bIsSelected = !untick;
    selectAllButSt_ = untick ? 0 : 1;
    headerBox_->setCheckState(untick ? CheckState::None : CheckState::All);
    quitButton_->setEnabled(!untick);
    reloadData();
}

void TaskManagerViewController::changeSelectAllButton() {
    const auto ticked = std::count_if(allApplications_.begin(), allApplications_.end(),
                                      [](const TaskManagerInfoRef& r) { return r->bIsSelected; });
    const auto rows = static_cast<long>(allApplications_.size());
    // 0 means none ticked, 1 all, 2 some: with 5 rows, 0, 5 and 2 ticks give 0, 1 and 2. Zero is
    // tested first, so an empty list, where ticked equals rows too, counts as none.
    selectAllButSt_ = ticked == 0 ? 0 : ticked == rows ? 1 : 2;
    headerBox_->setCheckState(ticked == 0      ? CheckState::None
                              : ticked == rows ? CheckState::All
                                               : CheckState::Some);
    // A tick changed during a force quit must not enable the button for a second one.
    quitButton_->setEnabled(ticked > 0 && !quit_.running());
}

void TaskManagerViewController::closeButtonAction() {
    quitButton_->setEnabled(false);
    // The ticked rows are gathered here, before the job starts, so ticks changed afterwards do not
    // alter what is being quit.
    std::vector<TaskManagerInfoRef> ticked;
    for (const auto& row : allApplications_) {
        if (row->bIsSelected) ticked.push_back(row);
    }
    quit_.start([token = receiver_.token(), ticked, run = runCommand, this](std::stop_token stop) {
        std::vector<std::pair<TaskManagerInfoRef, mm::QuitOutcome>> outcomes;
        for (const auto& row : ticked) {
            // Stop is honoured between applications, not within one. Rows not reached have no
            // outcome and therefore stay in the list.
            if (stop.stop_requested()) break;
            outcomes.emplace_back(row, mm::forceQuit(*row, run, platform::hostStatistics()));
        }
        dispatch::main(token,
                       [this, outcomes = std::move(outcomes)]() mutable { quitEnded(std::move(outcomes)); });
    });
}

// Removes the row for every outcome except StillRunning. Those rows stay, still ticked, and are
// named in the message; when there are none, the message is cleared.
void TaskManagerViewController::quitEnded(
    std::vector<std::pair<TaskManagerInfoRef, mm::QuitOutcome>> outcomes) {
    QStringList stillRunning;
    for (const auto& [row, outcome] : outcomes) {
        if (outcome == mm::QuitOutcome::StillRunning) {
            stillRunning << nameWithoutApp(row->name);
            continue;
        }
        std::erase(allApplications_, row);
    }
    messageLabel_->setText(
        stillRunning.isEmpty()
            ? QString()
            : QString::fromUtf8(processestexts::kNotEnded).arg(stillRunning.join(QString::fromUtf8("、"))));
    reloadData();
    changeSelectAllButton();
}

// Rebuilds every cell from the list instead of patching single ones. setItem hands the new item to
// the table, which deletes the one it replaces, so pointers to items must not be kept across a
// call.
void TaskManagerViewController::reloadData() {
    table_->setRowCount(static_cast<int>(allApplications_.size()));
    const QFileIconProvider icons;
    for (int i = 0; i < static_cast<int>(allApplications_.size()); ++i) {
        const TaskManagerInfo& row = *allApplications_[static_cast<size_t>(i)];
        auto* tick = new QTableWidgetItem;
        const char* picture = row.bIsSelected ? kCheckBoxChecked : kCheckBoxUnselected;
        tick->setIcon(namedIcon(picture));
        // An icon cannot be asked for its name, so the picture's name is stored with the item to
        // let the tick state be read back.
        tick->setData(Qt::UserRole, QString::fromLatin1(picture));
        table_->setItem(i, kCheckColumn, tick);
        auto* name = new QTableWidgetItem(nameWithoutApp(row.name));
        if (!row.image.value.empty()) name->setIcon(icons.icon(QFileInfo(pathText(row.image.value))));
        table_->setItem(i, kNameColumn, name);
        table_->setItem(
            i, kSizeColumn,
            new QTableWidgetItem(toQString(convertSize2String(static_cast<uint64_t>(row.memSize)))));
        table_->setRowHeight(i, 34);
    }
}

}  // namespace mm::app
