/*
 * Builds the navigation column and keeps its selection. The constructor places the three headers
 * from the number of modules in each group, then hangs the rows below them. A click arrives
 * through selectCellView, which marks the entry, redraws the rows and switches the module;
 * setSelectCellWithID only marks and redraws, so its caller switches the module itself.
 */
#include "app/shell/LeftViewCtl.h"

#include <QLabel>

#include "app/shell/ModuleRegistry.h"
#include "app/shell/Texts.h"
#include "app/shell/ViewMan.h"
#include "app/toolkit/Style.h"

namespace mm::app {

namespace {

constexpr int kFirstHeaderTop = 14;
constexpr int kHeaderHeight = 28;
constexpr int kGapAboveHeader = 14;
constexpr int kCaptionLeft = 20;

// The caption label comes back through `label`; header and label belong to `column` through their
// parents.
QWidget* makeHeader(QWidget* column, const char* caption, QLabel** label) {
    auto* header = new QWidget(column);
    *label = new QLabel(QString::fromUtf8(caption), header);
    (*label)->setFont(style::lightFont(12));
    (*label)->setStyleSheet(style::colorSheet(QColor(153, 153, 153)));
    (*label)->setGeometry(kCaptionLeft, 0, LeftViewCtl::kWidth - kCaptionLeft, kHeaderHeight);
    return header;
}

int rowsInGroup(int group) {
    int count = 0;
    for (const auto& module : moduleTable()) count += module.group == group ? 1 : 0;
    return count;
}

// Only the gaps between rows count, one fewer than the rows: three rows give 28 + 5 + 3 * 36 + 2 *
// 2 = 145.
int groupHeight(int group) {
    const int rows = rowsInGroup(group);
    return kHeaderHeight + LeftViewCtl::kRowGapBelowHeader + rows * LeftCellView::kHeight +
           (rows - 1) * LeftViewCtl::kRowGap;
}

}  // namespace

LeftViewCtl::LeftViewCtl() : view_(new QWidget) {
    view_->setObjectName("LeftViewCtl");
    view_->setAttribute(Qt::WA_StyledBackground);
    view_->setStyleSheet(
        "#LeftViewCtl { background: rgb(248,248,248); border-right: 1px solid rgb(232,232,232); }");
    cleanupView_ = makeHeader(view_, texts::kCleanupCaption, &cleanupLabel_);
    viewTools_ = makeHeader(view_, texts::kToolCaption, &toolLabel_);
    privacyView_ = makeHeader(view_, texts::kPrivacyCaption, &privacyLabel_);
    int top = kFirstHeaderTop;
    for (int group = 1; group <= 3; ++group) {
        groupHeader(group)->setGeometry(0, top, kWidth, kHeaderHeight);
        // With three rows in group 1, the second header starts at 14 + 145 + 14 = 173.
        top += groupHeight(group) + kGapAboveHeader;
    }
    cellObjs_.reserve(kModuleCount);
    // Comes after the headers are placed, because the rows take their position and width from the
    // header geometry.
    createCellView();
}

LeftViewCtl::~LeftViewCtl() {
    // Once the column has a parent, that parent deletes it. If this has already happened, the
    // QPointer is null and nothing is deleted twice.
    if (view_ && !view_->parent()) delete view_.data();
}

QWidget* LeftViewCtl::groupHeader(int group) const {
    switch (group) {
        case 1:
            return cleanupView_;
        case 2:
            return viewTools_;
        default:
            return privacyView_;
    }
}

// The table must list the modules of a group next to each other: a group that came back later
// would start again right below its header, over its earlier rows.
void LeftViewCtl::createCellView() {
    int previousGroup = 0;
    int nextTop = 0;
    for (int i = 0; i < kModuleCount; ++i) {
        const ModuleRow& module = moduleTable()[static_cast<size_t>(i)];
        auto item = std::make_unique<LeftCellItem>();
        item->cellName = QString::fromUtf8(module.title);
        item->cellIcon = QString::fromLatin1(module.icon);
        item->selectCellIcon = QString::fromLatin1(module.selectedIcon);
        item->cellID = i;
        item->cellSelected = i == 0;

        auto row = std::make_unique<LeftCellViewCtr>(view_);
        row->setItem(item.get());
        row->setDelegate(this);
        row->refreshCellView();
        // The first row of a group hangs 5 below its header, each further row 2 below the one before.
        const QWidget* header = groupHeader(module.group);
        // QRect::bottom() is the last row of pixels inside, hence the + 1: a header at 14, 28
        // high, has bottom 41, so its first row starts at 47 and the next at 47 + 36 + 2 = 85.
        if (module.group != previousGroup) nextTop = header->geometry().bottom() + 1 + kRowGapBelowHeader;
        row->view()->setGeometry(header->x(), nextTop, header->width(), LeftCellView::kHeight);
        nextTop += LeftCellView::kHeight + kRowGap;
        previousGroup = module.group;

        item->cellCtl = row.get();
        rows_.push_back(std::move(row));
        cellObjs_.push_back(std::move(item));
    }
}

void LeftViewCtl::selectCellView(LeftCellItem& item) {
    // Compared by address, so selecting one entry clears the flag of the others in the same pass.
    for (auto& entry : cellObjs_) entry->cellSelected = entry.get() == &item;
    refreshAll();
    ViewMan::returnViewMan().showView(item.cellID);
}

void LeftViewCtl::setSelectCellWithID(int position) {
    for (size_t i = 0; i < cellObjs_.size(); ++i)
        cellObjs_[i]->cellSelected = static_cast<int>(i) == position;
    refreshAll();
}

void LeftViewCtl::refreshAll() {
    for (auto& row : rows_) row->refreshCellView();
}

}  // namespace mm::app
