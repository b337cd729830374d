/*
 * Runs the shredder screen: a stack of a drop page and a list page over list_, which holds the
 * entries and their marks. Drops and the file panel both feed viewDragAction, and the table is
 * redrawn from list_ after changes. The erase button opens a progress window, doDeleteButtonClick
 * starts the runner, and the runner's callbacks move the bar until showEndShred gives the result
 * and returns to the drop page. isCanClick_ keeps the list unchanged from the erase click until
 * the progress window has finished.
 */
#include "app/shredder/FileShareController.h"

#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/shredder/Texts.h"
#include "app/toolkit/CheckBoxCell.h"
#include "app/toolkit/ModalWindow.h"
#include "app/toolkit/NamedImage.h"
#include "app/toolkit/Style.h"
#include "app/toolkit/TitleBar.h"
#include "core/common/CommUti.h"
#include "core/common/Log.h"
#include "core/shredder/Texts.h"

namespace mm::app {

namespace {

using mm::FileObj;

// The values are the table's column numbers, so their order must match kColumnTitles and their
// count the 5 columns the table is created with.
enum Column { kCheckBoxColumn, kNameColumn, kPathColumn, kSizeColumn, kTypeColumn };

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Paths are bytes; shown, a name that is not UTF-8 gets replacement characters.
QString shown(const std::string& bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// A FileIcon is looked up by its path, a folder type gets the folder icon, and everything else the
// general file icon. The provider is created on first use and kept for later rows.
QIcon iconFor(const ImageRef& icon) {
    static QFileIconProvider provider;
    if (icon.kind == ImageRef::Kind::FileIcon) return provider.icon(QFileInfo(shown(icon.value)));
    if (icon.kind == ImageRef::Kind::FileTypeIcon && icon.value == "public.folder") {
        return provider.icon(QFileIconProvider::Folder);
    }
    return provider.icon(QFileIconProvider::File);
}

// Two entries /a and /b that both failed with "busy" give "(/a busy, /b busy)", none gives "()". A
// length above 1 means an entry already follows the bracket, so a comma is due.
std::string describe(const std::vector<FileObj>& items) {
    std::string all = "(";
    for (const auto& item : items) all += (all.size() > 1 ? ", " : "") + item.url + " " + item.failStr;
    return all + ")";
}

}  // namespace

// An empty typeOf selects ShredList's default constructor. Both pages are built at once, so the
// table, header box and erase button exist even while the drop page is shown.
FileShareController::FileShareController(mm::ShredList::FileSystemTypeOf typeOf)
    : view_(new QStackedWidget), list_(typeOf ? mm::ShredList(typeOf) : mm::ShredList()) {
    view_->setObjectName("fileShareView");
    buildDropPage();
    buildListPage();
    view_->setCurrentWidget(dropPage_);
}

FileShareController::~FileShareController() {
    // A run still going ends here: its tool is stopped and nothing more is delivered.
    runner_.reset();
    // Either widget may already be gone with the window that contained it; the pointer is then
    // null and nothing is deleted twice.
    if (window_) delete window_.data();
    if (view_) delete view_.data();
}

void FileShareController::buildDropPage() {
    dropPage_ = new QWidget(view_);
    auto* column = new QVBoxLayout(dropPage_);
    drag_ = new DragView(dropPage_);
    // A click on the drop area therefore opens the same file panel as the button below it.
    drag_->delegate = this;
    auto* add = new QPushButton(text(shreddertexts::kAddButton), dropPage_);
    add->setObjectName("selectFileButton");
    add->setFixedSize(140, 40);
    column->addStretch();
    column->addWidget(drag_, 0, Qt::AlignCenter);
    column->addSpacing(24);
    column->addWidget(add, 0, Qt::AlignCenter);
    column->addStretch();
    connect(add, &QPushButton::clicked, this, &FileShareController::selectFileButtonAction);
    view_->addWidget(dropPage_);
}

void FileShareController::buildListPage() {
    listPage_ = new QWidget(view_);
    auto* column = new QVBoxLayout(listPage_);
    auto* top = new QHBoxLayout;
    headerBox_ = new CheckBoxCell(listPage_);
    headerBox_->setObjectName("headerCheckBox");
    countLabel_ = new QLabel(listPage_);
    countLabel_->setStyleSheet(style::colorSheet(style::textGrey()));
    top->addWidget(headerBox_);
    top->addWidget(countLabel_);
    top->addStretch();
    column->addLayout(top);

    table_ = new QTableWidget(0, 5, listPage_);
    table_->setObjectName("fileTable");
    QStringList titles;
    for (const char* title : shreddertexts::kColumnTitles) titles << text(title);
    table_->setHorizontalHeaderLabels(titles);
    table_->verticalHeader()->hide();
    // Qt's own selection is off because the marks live in list_; they are drawn as an icon in the
    // first column and toggled through cellClicked.
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setShowGrid(false);
    table_->setColumnWidth(kCheckBoxColumn, 36);
    table_->setColumnWidth(kNameColumn, 200);
    table_->setColumnWidth(kPathColumn, 360);
    table_->setColumnWidth(kSizeColumn, 90);
    table_->horizontalHeader()->setStretchLastSection(true);
    // Cutting in the middle keeps both the start of a long path and its file name visible.
    table_->setTextElideMode(Qt::ElideMiddle);
    table_->setWordWrap(false);
    column->addWidget(table_, 1);

    auto* bottom = new QHBoxLayout;
    auto* empty = new QPushButton(text(shreddertexts::kEmptyListButton), listPage_);
    empty->setObjectName("emptyListButton");
    auto* add = new QPushButton(text(shreddertexts::kAddButton), listPage_);
    add->setObjectName("addFileButton");
    eraseButton_ = new QPushButton(text(shreddertexts::kEraseButton), listPage_);
    eraseButton_->setObjectName("eraseButton");
    eraseButton_->setFixedSize(120, 36);
    bottom->addWidget(empty);
    bottom->addWidget(add);
    bottom->addStretch();
    bottom->addWidget(eraseButton_);
    column->addLayout(bottom);
    view_->addWidget(listPage_);

    connect(headerBox_, &QAbstractButton::clicked, this, &FileShareController::setAllSelectOrNoSelect);
    connect(table_, &QTableWidget::cellClicked, this, [this](int row, int col) {
        if (col == kCheckBoxColumn) selectListButton(row);
    });
    connect(empty, &QPushButton::clicked, this, &FileShareController::emptyListButtonAction);
    connect(add, &QPushButton::clicked, this, &FileShareController::addFileButtonAction);
    connect(eraseButton_, &QPushButton::clicked, this, &FileShareController::erasreButtonAction);
}

// open() returns at once and the choice arrives later through filesSelected; a cancelled panel
// adds nothing. The panel deletes itself on closing, so no pointer to it is kept.
void FileShareController::selectFileButtonAction() {
    auto* panel = new QFileDialog(view_->window());
    panel->setAttribute(Qt::WA_DeleteOnClose);
    // Our own dialog, so that files and folders can be chosen together and the button says "添加".
    panel->setOption(QFileDialog::DontUseNativeDialog);
    panel->setFileMode(QFileDialog::Directory);
    panel->setDirectory(QStringLiteral("/"));
    panel->setLabelText(QFileDialog::Accept, text(shreddertexts::kAddButton));
    // This reaches the panel's list and tree only because the dialog is not native and they are
    // child widgets. Extended selection lets several entries be picked in one go.
    for (auto* view : panel->findChildren<QAbstractItemView*>()) {
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
    panel->setWindowModality(Qt::WindowModal);
    connect(panel, &QFileDialog::filesSelected, this, [this](const QStringList& chosen) {
        std::vector<std::string> paths;
        // Converts back to file system bytes, the same form in which dropped paths arrive.
        for (const QString& p : chosen) paths.push_back(QFile::encodeName(p).toStdString());
        viewDragAction(paths);
    });
    panel->open();
}

// The result of addPaths decides what follows: Ntfs brings up the notice, StoppedAtRoot ends
// quietly, and in both cases the table and the current page stay as they were. Any other result
// shows the list page.
void FileShareController::viewDragAction(const std::vector<std::string>& paths) {
    if (!isCanClick_) return;  // nothing changes under a running erase
    const auto added = list_.addPaths(paths);
    if (added == mm::ShredList::Added::Ntfs) {
        showNtfsNotice();
        return;
    }
    if (added == mm::ShredList::Added::StoppedAtRoot) return;  // the list is not refreshed
    // With no entries there is nothing to list, so the current page stays.
    if (list_.empty()) return;
    reloadList();
    view_->setCurrentWidget(listPage_);
    changeSelectAllButtonState();
}

void FileShareController::showNtfsNotice() {
    // While a notice is up, another refused drop does not stack a second one on it.
    if (ntfsNotice_) return;
    auto* notice = new ModalWindow("bg_title_bar", 24, {380, 180}, view_->window());
    notice->setObjectName("ntfsNotice");
    notice->setAttribute(Qt::WA_DeleteOnClose);
    notice->titleBar()->setTitle(text(shreddertexts::kNtfsTitle));
    auto* column = new QVBoxLayout(notice->body());
    auto* message = new QLabel(text(shreddertexts::kNtfsText), notice->body());
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignCenter);
    auto* ok = new QPushButton(text(shreddertexts::kOkButton), notice->body());
    column->addWidget(message);
    column->addWidget(ok, 0, Qt::AlignCenter);
    connect(ok, &QPushButton::clicked, notice, &ModalWindow::closeWindow);
    ntfsNotice_ = notice;
    notice->open();
}

// Rebuilds all rows from list_, so call it after every change there. Row n shows entry n, which
// lets selectListButton use the row as the entry's index. setItem takes ownership of the new item
// and deletes the one it replaces, so refilling does not leak.
void FileShareController::reloadList() {
    const auto& entries = list_.valueArr();
    table_->setRowCount(static_cast<int>(entries.size()));
    for (int row = 0; row < static_cast<int>(entries.size()); ++row) {
        const FileObj& entry = entries[static_cast<size_t>(row)];
        auto* box = new QTableWidgetItem;
        box->setIcon(namedIcon(QString::fromLatin1(entry.isSelect ? kCheckBoxChecked : kCheckBoxUnselected)));
        box->setData(Qt::UserRole, entry.isSelect);
        table_->setItem(row, kCheckBoxColumn, box);
        auto* name = new QTableWidgetItem(iconFor(entry.icon), shown(entry.name));
        table_->setItem(row, kNameColumn, name);
        auto* path = new QTableWidgetItem(shown(entry.url));
        path->setToolTip(shown(entry.url));
        table_->setItem(row, kPathColumn, path);
        // A folder gets a fixed text in place of a size; only files have theirs formatted.
        const std::string size = entry.isDir ? shreddertexts::kFolderSize
                                             : CommUti::convertVolSpace(static_cast<uint64_t>(entry.size));
        table_->setItem(row, kSizeColumn, new QTableWidgetItem(shown(size)));
        table_->setItem(row, kTypeColumn, new QTableWidgetItem(shown(entry.type)));
    }
}

void FileShareController::selectListButton(int row) {
    // A negative row must be stopped before the cast to size_t, which would turn -1 into a huge
    // index.
    if (row < 0 || !isCanClick_) return;
    list_.toggle(static_cast<size_t>(row));
    reloadList();
    changeSelectAllButtonState();
}

// The click is only a request: list_ works out the new marks, and the header box is then set from
// them, whatever state the click left it in.
void FileShareController::setAllSelectOrNoSelect() {
    if (!isCanClick_) return;
    list_.setAllSelectOrNoSelect();
    reloadList();
    changeSelectAllButtonState();
}

// State 2 draws the box as all, 1 as some and anything else as none; erasing is possible in every
// state but 0. With five entries of which two are marked, the hint is filled with 5 and 2.
void FileShareController::changeSelectAllButtonState() {
    const int state = returnSelectAllState();
    headerBox_->setCheckState(state == 2 ? CheckState::All : state == 1 ? CheckState::Some : CheckState::None);
    eraseButton_->setEnabled(state != 0);
    countLabel_->setText(shown(format(shreddertexts::kListHint, static_cast<int>(list_.valueArr().size()),
                                      static_cast<int>(list_.markedCount()))));
}

QString FileShareController::headerImage() const {
    return headerBox_->imageName();
}

bool FileShareController::eraseEnabled() const {
    return eraseButton_->isEnabled();
}

// The header box and the count keep their old values while hidden; viewDragAction sets them again
// when it brings the list page back.
void FileShareController::emptyListButtonAction() {
    if (!isCanClick_) return;
    list_.clear();
    reloadList();
    view_->setCurrentWidget(dropPage_);
}

// Erases nothing yet: it clears the outcome of the last run and opens the progress window. The run
// itself starts in doDeleteButtonClick.
void FileShareController::erasreButtonAction() {
    if (!isCanClick_ || !list_.canErase()) return;
    // Locked before the window opens, so the marked entries cannot change between this click and
    // the start of the run.
    isCanClick_ = false;
    deleteErrorArr_.clear();
    isCancel_ = false;
    window_ = new ShredProgressWindowController(view_->window());
    window_->setAttribute(Qt::WA_DeleteOnClose);
    window_->delegate = this;
    // The lock is lifted when the window finishes, not when the run ends, so the list stays fixed
    // while the result is still on screen.
    connect(window_, &QDialog::finished, this, [this] { isCanClick_ = true; });
    if (const QWidget* top = view_->window()) {
        // Centres the dialog: with the main window's centre at (500, 400) and a dialog of 300 by
        // 200, whose own centre is (149, 99), it moves to (351, 301).
        window_->move(top->geometry().center() - window_->rect().center());
    }
    window_->open();
}

// Each run gets a new runner, and assigning it destroys the previous one. The failure flag is
// cleared before the start, so it speaks for this run only. Without an eraserTool_ the runner
// keeps its own setting.
void FileShareController::doDeleteButtonClick() {
    isFailedEraser_ = false;
    runner_ = std::make_unique<mm::RemoveFileAndFolder>();
    runner_->delegate = this;
    if (!eraserTool_.empty()) runner_->setEraserTool(eraserTool_);
    // Folders are expanded on the runner's job, not here: a large tree must not hold up the window.
    runner_->benginToTraskWithChosen(list_.markedEntries());
}

void FileShareController::cancelShred() {
    // Set before the runner is told, so that an end reported from within that call already counts
    // as cancelled.
    isCancel_ = true;
    if (runner_) runner_->isCancel();
}

void FileShareController::removeProgress(float progress, const std::string& path) {
    // The fraction is cut off, so 41.9 shows as 41. The window may be gone by now, hence the
    // check.
    if (window_) window_->changeProgressValue(static_cast<int>(progress), shown(path));
}

// Moves the bar forward only: with the bar at 40, a report of 35 is ignored and 43.5 sets 43. A
// pass brings no path, so the text already shown is passed back in.
void FileShareController::removePassProgress(float progress, int, int) {
    if (window_ && progress > window_->progressValue()) {
        window_->changeProgressValue(static_cast<int>(progress), window_->pathText());
    }
}

void FileShareController::haveFailEraser() {
    isFailedEraser_ = true;
}

void FileShareController::removeObjEnd(const std::vector<mm::FileObj>&) {
    showEndShred();
}

// Cancelling outranks failure and failure outranks success: a run that was cancelled after an
// entry had failed shows the cancelled text. The list is brought up to date even when the window
// no longer exists.
void FileShareController::showEndShred() {
    if (window_) {
        if (isCancel_) {
            window_->showFailure(text(shreddertexts::kCancelledText));
        } else if (isFailedEraser_) {
            window_->showFailure(text(shreddertexts::kFailureText));
        } else {
            window_->showSuccess();
        }
    }
    eraseButton_->setEnabled(false);
    headerBox_->setCheckState(CheckState::None);
    // What each chosen entry ends as is told by whether it is still there, not by the runner's verdicts.
    deleteErrorArr_ = list_.finishRun();
    // Written after every run; when finishRun returns no entries, the list in the log reads "()".
    logLine(format(mm::shreddertexts::kRunOutcomeLog, describe(deleteErrorArr_).c_str()));
    // Must follow finishRun, so that the table matches what list_ holds after the run.
    reloadList();
    view_->setCurrentWidget(dropPage_);
}

}  // namespace mm::app
