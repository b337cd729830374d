/*
 * Shows an update check as one of four pages in a stacked widget and runs the check in a
 * background job. The constructor builds all the pages and then starts the job, which probes the
 * network, downloads the description and parses it. The result comes back through showFound, which
 * chooses the page; for a newer version the change list is built label by label from measured
 * heights. The background part touches no widget.
 */
#include "app/about/UpdateWindowController.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/about/Texts.h"
#include "app/about/UpdateCheck.h"
#include "app/toolkit/Style.h"
#include "app/toolkit/TitleBar.h"
#include "core/common/CommUti.h"
#include "core/common/Dispatch.h"
#include "core/common/EULinkUrl.h"
#include "core/common/ProductInfo.h"
#include "platform/Network.h"
#include "platform/Workspace.h"

namespace mm::app {

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 320;
constexpr int kTitleBarHeight = 24;
constexpr int kMeasureWidth = 200;
constexpr int kListViewportHeight = 150;
// Limits the download alone; the network probe before it has its own time.
constexpr auto kDownloadTimeout = std::chrono::seconds(15);

QFont changeFont() {
    QFont font("Helvetica", 14);
    font.setWeight(QFont::Light);
    return font;
}

// The list's rule measures a change in the 10 point system font within 200 points.
int measuredHeight(const QString& text) {
    QFont system = QApplication::font();
    system.setPointSize(10);
    // The rectangle's height of 1 << 20 is there to be ample, so that the width of 200 alone
    // decides where the text wraps.
    return QFontMetrics(system)
        .boundingRect(QRect(0, 0, kMeasureWidth, 1 << 20), Qt::TextWordWrap, text)
        .height();
}

QLabel* changeLabel(const QString& line, const QString& toolTip, QWidget* parent) {
    auto* label = new QLabel(line, parent);
    label->setFont(changeFont());
    label->setStyleSheet(style::colorSheet(style::textGrey()));
    label->setWordWrap(true);
    label->setToolTip(toolTip);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QPushButton* closeButton(QWidget* parent) {
    auto* button = new QPushButton(QString::fromUtf8(texts::kClose), parent);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

}  // namespace

UpdateWindowController::UpdateWindowController(QWidget* parent)
    : ModalWindow("bg_title_bar", kTitleBarHeight, {kWidth, kHeight}, parent), views_(new QStackedWidget) {
    titleBar()->setTitle(QString::fromUtf8(texts::kCheckUpdateTitle));

    // The pages must be added in the order of the View enum, because showOnly and currentView cast
    // between the enum and the page index: checkProgressView is 0 and haveUpdateView is 3.
    views_->addWidget(buildMessageView(texts::kChecking, &proClose_, true));
    views_->addWidget(buildMessageView(texts::kNoNetwork, &noNetClose_, false));
    views_->addWidget(buildMessageView(texts::kNoUpdate, &noUpdateClose_, false));
    views_->addWidget(buildHaveUpdateView());
    // The build calls above set these four pointers, so the connections can't be made any earlier.
    for (QPushButton* button : {proClose_, noNetClose_, noUpdateClose_, haveClose_}) {
        connect(button, &QPushButton::clicked, this, &UpdateWindowController::closeWindow);
    }
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(views_);
    showOnly(View::checkProgressView);

    // The check never runs on the GUI thread: the network probe alone may take 5 seconds.
    auto found = std::make_shared<Found>();
    // The job writes the shared Found and the callback reads it once the work is done; the shared
    // pointer keeps it alive for both. The work itself captures no window pointer, which is why
    // getVersionChange is static. Starting last means that every widget showFound needs already
    // exists.
    check_.start([found](std::stop_token stop) { *found = getVersionChange(stop); }, receiver_,
                 [this, found] { showFound(*found); });
}

UpdateWindowController::Found UpdateWindowController::getVersionChange(std::stop_token stop) {
    Found found;
    // The probe's answer separates "no connection" from the other failures. If the address is
    // missing, the download fails or the text can't be parsed, network stays true and remote stays
    // empty, which ends on the up-to-date page.
    found.network = CommUti::isCanBeUseNetWork(stop);
    if (!found.network) return found;
    if (const auto url = EULinkUrl::GetUrl(ProductInfo::kIniURL)) {
        if (const auto body = platform::network().fetch(*url, kDownloadTimeout, kMaxDescriptionBytes, stop))
            found.remote = plist::parse(*body);
    }
    return found;
}

void UpdateWindowController::showFound(const Found& found) {
    if (found.network) {
        whatIsNewVersionDiff(found.remote);
    } else {
        showOnly(View::noNetworkView);
    }
}

// The equal stretches above and below centre the message in the space over the button row. The
// button is handed back through `close` because the constructor connects it, together with those
// of the other pages.
QWidget* UpdateWindowController::buildMessageView(const char* message, QPushButton** close, bool busy) {
    auto* view = new QWidget;
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(30, 30, 20, 16);
    layout->addStretch();
    auto* label = new QLabel(QString::fromUtf8(message));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setFont(style::regularFont(14));
    label->setStyleSheet(style::colorSheet(style::textGrey()));
    layout->addWidget(label);
    if (busy) {
        auto* indicator = new QProgressBar;
        indicator->setRange(0, 0);  // no figure: an endless animation while the check runs
        indicator->setTextVisible(false);
        indicator->setFixedHeight(6);
        layout->addSpacing(12);
        layout->addWidget(indicator);
    }
    layout->addStretch();
    *close = closeButton(view);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(*close);
    layout->addLayout(buttons);
    return view;
}

QWidget* UpdateWindowController::buildHaveUpdateView() {
    auto* view = new QWidget;
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(30, 14, 20, 16);
    versionLabel_ = new QLabel;
    versionLabel_->setFont(style::boldFont(16));
    versionLabel_->setStyleSheet(style::colorSheet(style::selectedGreen()));
    titleLable_ = new QLabel;
    titleLable_->setFont(style::regularFont(13));
    titleLable_->setStyleSheet(style::colorSheet(style::textGrey()));
    changeValueScrollView_ = new QScrollArea;
    changeValueScrollView_->setFrameShape(QFrame::NoFrame);
    // The area is 16 wider than the list inside it, which leaves a strip for the vertical scroll
    // bar. The list's width is fixed, so the horizontal bar can stay off.
    changeValueScrollView_->setFixedSize(kChangeListWidth + 16, kListViewportHeight);
    changeValueScrollView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(versionLabel_);
    layout->addWidget(titleLable_);
    layout->addWidget(changeValueScrollView_);
    auto* update = new QPushButton(QString::fromUtf8(texts::kUpdateNow));
    connect(update, &QPushButton::clicked, this, &UpdateWindowController::updateClickHereAction);
    haveClose_ = closeButton(view);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(update);
    buttons->addWidget(haveClose_);
    layout->addLayout(buttons);
    return view;
}

void UpdateWindowController::whatIsNewVersionDiff(const std::optional<plist::Value>& remote) {
    // The app:: is needed: inside the class the plain name finds this method, which hides the free
    // function with the same name.
    const VersionDiff diff = app::whatIsNewVersionDiff(remote, localVersionCheck());
    if (!diff.isNewer) {
        showOnly(View::noUpdateView);
        return;
    }
    versionLabel_->setText(QString::fromStdString(versionLabelText(diff.version)));
    titleLable_->setText(QString::fromStdString(titleLableText(diff.version)));

    auto* list = new QWidget;
    std::vector<QLabel*> labels;
    std::vector<int> heights;
    for (size_t i = 0; i < diff.changes.size(); ++i) {
        const QString text = QString::fromStdString(diff.changes[i]);
        // Lines are numbered from 1 while the vector starts at 0. The tooltip gets the bare text,
        // without the number.
        const QString line = QString::fromStdString(changeLineText(static_cast<int>(i) + 1, diff.changes[i]));
        labels.push_back(changeLabel(line, text, list));
        // The line is drawn larger and wider than the rule measures; Chinese text can need more room
        // than the rule gives, so the larger of the two heights wins.
        heights.push_back(std::max(measuredHeight(text), labels.back()->heightForWidth(kChangeListWidth)));
    }
    // The heights of all lines have to be known before the list can be sized, so the labels are
    // placed in a second pass.
    const ChangeListLayout layout = changeListLayout(heights);
    list->setFixedSize(kChangeListWidth, layout.listHeight);
    int top = 0;
    for (size_t i = 0; i < labels.size(); ++i) {
        // Labels are placed by hand, each starting where the one before ended: heights 25 and 60
        // put the first at 0 and the second at 25. The list has no layout that would move them.
        labels[i]->setGeometry(0, top, kChangeListWidth, layout.labelHeights[i]);
        top += layout.labelHeights[i];
    }
    // The scroll area takes ownership of the list and deletes the one it held, so a repeated call
    // leaves no old labels behind.
    changeValueScrollView_->setWidget(list);
    // A new list starts at its first line, wherever the previous one was scrolled to.
    changeValueScrollView_->verticalScrollBar()->setValue(0);
    showOnly(View::haveUpdateView);
}

void UpdateWindowController::updateClickHereAction() {
    // Without an address nothing is opened. The window stays open in either case.
    if (const auto url = EULinkUrl::GetUrl(ProductInfo::kUpdateURL)) platform::workspace().openURL(*url);
}

void UpdateWindowController::showOnly(View view) {
    views_->setCurrentIndex(static_cast<int>(view));
}

UpdateWindowController::View UpdateWindowController::currentView() const {
    return static_cast<View>(views_->currentIndex());
}

QList<QLabel*> UpdateWindowController::changeLabels() const {
    // There is no list until a newer version has been shown for the first time.
    QWidget* list = changeValueScrollView_->widget();
    if (!list) return {};
    QList<QLabel*> labels = list->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    // Child order is not a promise about position, so the labels are sorted by their top edge.
    // Each label is at least 25 high, so no two share one.
    std::sort(labels.begin(), labels.end(), [](QLabel* a, QLabel* b) { return a->y() < b->y(); });
    return labels;
}

void UpdateWindowController::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first showing fades in; reopening the same window shows it at once.
    if (fadedIn_) return;
    fadedIn_ = true;
    auto* fade = new QPropertyAnimation(this, "windowOpacity", this);
    fade->setDuration(300);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    // The animation deletes itself when it ends after 300 ms; if the window goes first, it goes
    // too, as the window's child.
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace mm::app
