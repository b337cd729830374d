/*
 * Fills the status popover with system figures, refreshes them every two seconds and opens the
 * volume and brightness pop-ups. The constructor only builds and connects the widgets;
 * awakeFromNib() sets the remaining texts, takes the first reading and starts the timer. Clicks
 * that concern the application go to the delegate, while the pop-ups live in holders that this
 * view creates and deletes. Leaving a pop-up closes both of them and brings the volume button up
 * to date.
 */
#include "app/monitor/StatusView.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <chrono>
#include <cstdlib>

#include "app/monitor/LightViewController.h"
#include "app/monitor/SonderViewController.h"
#include "app/monitor/Texts.h"
#include "app/toolkit/ImageButton.h"
#include "app/toolkit/Style.h"
#include "core/common/CommUti.h"
#include "core/monitor/GetSystemInfo.h"
#include "core/monitor/ToolProcess.h"
#include "core/monitor/VolumeControl.h"
#include "platform/Environment.h"
#include "platform/Workspace.h"

namespace mm::app {

namespace {

namespace labels = mm::app::monitortexts;

constexpr int kWidth = 280;
constexpr int kHeight = 300;
constexpr auto kRefresh = std::chrono::seconds(2);

QString text(const char* t) {
    return QString::fromUtf8(t);
}

QLabel* label(QWidget* parent, const QRect& frame, int size, const QColor& color) {
    auto* made = new QLabel(parent);
    made->setGeometry(frame);
    made->setFont(style::regularFont(size));
    made->setStyleSheet(style::colorSheet(color));
    return made;
}

QPushButton* textButton(QWidget* parent, const char* title, const QRect& frame, const QString& sheet) {
    auto* made = new QPushButton(text(title), parent);
    made->setGeometry(frame);
    made->setCursor(Qt::PointingHandCursor);
    made->setFlat(true);
    made->setStyleSheet(sheet);
    return made;
}

// A program on the search path; empty when there is none.
std::string onPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size()) {
        // A missing colon gives npos, which is cut to the string's length. For "/usr/bin:/bin" the
        // ends are 8 and 13, and the next start, 14, finishes the loop.
        const size_t end = std::min(folders.find(':', start), folders.size());
        const std::string candidate = folders.substr(start, end - start) + "/" + name;
        // Empty entries are skipped; they would otherwise turn into a lookup in the root folder.
        if (end > start && ::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

}  // namespace

StatusView::StatusView(GetSystemInfo& info, QWidget* parent)
    : QWidget(parent), info_(info), startTool_(mm::startTool) {
    resize(kWidth, kHeight);
    const QString green = "QPushButton { color: white; background: rgb(78,187,71); border-radius: 4px; }";
    const QString plain = "QPushButton { color: rgb(102,102,102); border: none; }";
    // Created first so that the title, quit and settings buttons, made later as its siblings, lie
    // on top of it.
    auto* header = new QWidget(this);
    header->setGeometry(0, 0, kWidth, 48);
    header->setStyleSheet("background: rgb(78,187,71); border-top-left-radius: 4px; border-top-right-radius: 4px;");
    openMainButton_ = textButton(this, labels::kProductTitle, QRect(12, 12, 150, 24),
                                 "QPushButton { border: none; text-align: left; font-weight: bold; }");
    qiutBut_ = textButton(this, "", QRect(kWidth - 52, 14, 40, 20), "QPushButton { color: white; border: none; }");
    settingBut_ = new ImageButton("ic_setting", this);
    settingBut_->setGeometry(kWidth - 80, 14, 20, 20);

    systemNameLabel_ = label(this, QRect(16, 58, 160, 20), 13, QColor(51, 51, 51));
    tempVLabel_ = label(this, QRect(16, 80, 240, 18), 11, style::textGrey());
    cpuVLabel_ = label(this, QRect(16, 112, 120, 20), 12, QColor(51, 51, 51));
    memoryVLabel_ = label(this, QRect(144, 112, 120, 20), 12, QColor(51, 51, 51));
    batteryBLabel_ = label(this, QRect(16, 140, 120, 20), 12, QColor(51, 51, 51));
    batttyVLabel_ = label(this, QRect(144, 140, 130, 20), 12, QColor(51, 51, 51));

    freeUpBut_ = textButton(this, labels::kFreeUp, QRect(16, 180, 118, 32), green);
    speedUpBut_ = textButton(this, labels::kSpeedUp, QRect(146, 180, 118, 32), green);

    lightBut_ = new ImageButton("ic_brightness", this);
    // The 36 here and the 73 below are the left edges of the pop-up holders. Adding 4 centres a
    // 24-point button in a holder's 32 points, so each pop-up opens in line with its button.
    lightBut_->setGeometry(36 + 4, kHeight - 36, 24, 24);
    lightBut_->setToolTip(text(labels::kBrightness));
    sonderBut_ = new ImageButton("ic_volume", this);
    sonderBut_->setGeometry(73 + 4, kHeight - 36, 24, 24);
    sonderBut_->setToolTip(text(labels::kVolume));
    openMainBut_ = textButton(this, "", QRect(kWidth - 156, kHeight - 36, 144, 24), plain);

    connect(openMainButton_, &QPushButton::clicked, this, &StatusView::openMainWindowAction);
    connect(openMainBut_, &QPushButton::clicked, this, &StatusView::openMainWindowAction);
    connect(qiutBut_, &QPushButton::clicked, this, &StatusView::closePop);
    connect(settingBut_, &QAbstractButton::clicked, this, &StatusView::openSetButtonAction);
    connect(sonderBut_, &QAbstractButton::clicked, this, &StatusView::sonderButtonAction);
    connect(lightBut_, &QAbstractButton::clicked, this, &StatusView::lightButtonAction);
    connect(freeUpBut_, &QPushButton::clicked, this, &StatusView::senderfreeUpButtonAction);
    connect(speedUpBut_, &QPushButton::clicked, this, &StatusView::speedUpButtonAction);
}

StatusView::~StatusView() {
    EndTimer();
}

// Meant to run once after construction, as it appends to the title button's style sheet. Figures
// are read before the timer starts because the first tick comes only after a full interval.
void StatusView::awakeFromNib() {
    openMainButton_->setStyleSheet(openMainButton_->styleSheet() + "QPushButton { color: white; }");
    if (CommUti::getSystemVersion() > 1299) settingBut_->setToolTip(text(labels::kSystemSettings));
    qiutBut_->setText(text(labels::kQuit));
    openMainBut_->setText(text(labels::kOpenMain));
    getSysInfo();
    GoTimer();
    setNormalValue();
    addHightActionViewC();
}

void StatusView::setSystemTexts(const QString& name, const QString& freeSize) {
    systemNameLabel_->setText(name);
    tempVLabel_->setText(text(labels::kAvailable).arg(freeSize));
}

// Replaces only the labels whose figure is present; the others keep their last text instead of
// going blank.
void StatusView::getSysInfo() {
    info_.getInfo();
    const SystemTexts& figures = info_.texts();
    if (figures.cpuB) cpuVLabel_->setText(text(labels::kLoad).arg(QString::fromStdString(*figures.cpuB)));
    if (figures.memoryB)
        memoryVLabel_->setText(text(labels::kPressure).arg(QString::fromStdString(*figures.memoryB)));
    if (figures.batteryB) batteryBLabel_->setText(QString::fromStdString(*figures.batteryB) + "%");
    if (figures.batteryT) batttyVLabel_->setText(QString::fromStdString(*figures.batteryT));
}

// A second call while running is ignored, otherwise two chains of ticks would read the figures
// side by side.
void StatusView::GoTimer() {
    if (timerRunning_) return;
    timerRunning_ = true;
    scheduleTick(++timerGeneration_);
}

// A tick already scheduled is not cancelled; the new generation makes it do nothing when it
// arrives.
void StatusView::EndTimer() {
    timerRunning_ = false;
    ++timerGeneration_;
}

void StatusView::scheduleTick(unsigned generation) {
    dispatch::mainAfter(receiver_, kRefresh, [this, generation] {
        // The flag alone is not enough. Started as generation 1, stopped (2) and started again (3)
        // within two seconds, the timer is running when the old tick arrives, but its 1 no longer
        // matches and that chain ends.
        if (!timerRunning_ || generation != timerGeneration_) return;
        getSysInfo();
        // Each tick orders the next after its reading, so a slow reading delays the following one
        // instead of piling up.
        scheduleTick(generation);
    });
}

void StatusView::openMainWindowAction() {
    if (delegate_) delegate_->showMainWindow();
}

void StatusView::closePop() {
    // Quitting from the popover ends the application (and its jobs) with status 1.
    QCoreApplication::exit(1);
}

// Opens the first settings application that exists and tries no further one after a success. The
// popover is told to close even when none was found.
void StatusView::openSetButtonAction() {
    auto& env = platform::environment();
    bool opened = false;
    for (const char* app : {"/Applications/System Preferences.app", "/System/Applications/System Preferences.app",
                            "/System/Applications/System Settings.app"}) {
        const std::string path = env.systemPath(app);
        if (::access(path.c_str(), F_OK) == 0) {
            platform::workspace().openFile(path);
            opened = true;
            break;
        }
    }
    // This host has none of the Mac's: the desktop's own settings application.
    for (const char* program : {"gnome-control-center", "systemsettings", "xfce4-settings-manager",
                                "mate-control-center", "cinnamon-settings", "lxqt-config"}) {
        if (opened) break;
        // A program that is found but fails to start leaves `opened` false, so the next one gets
        // its turn.
        if (const std::string path = onPath(program); !path.empty()) opened = startTool_(path, {});
    }
    if (delegate_) delegate_->cleanWindow();
}

// Makes the parent widget of one pop-up. In the 300-point view it reaches from 166 to 296 and so
// covers the button that opened it.
QWidget* StatusView::popupHolder(int x) {
    auto* holder = new QWidget(this);
    holder->setGeometry(x, height() - 4 - 130, 32, 130);
    // A child added to a view that is already on screen stays hidden until it is shown.
    holder->show();
    holder->raise();
    return holder;
}

// The controllers are children of the holders and are destroyed with them, so their pointers are
// only cleared. Deleting a null holder does nothing.
void StatusView::closePopups() {
    delete volumBgView_;
    delete lightBgView_;
    volumBgView_ = lightBgView_ = nullptr;
    sonderVC_ = nullptr;
    lightVC_ = nullptr;
}

// Deleting the old holder first also removes its controller, so a repeated click replaces the
// pop-up instead of stacking a second one.
void StatusView::sonderButtonAction() {
    delete volumBgView_;
    volumBgView_ = popupHolder(73);
    sonderVC_ = new SonderViewController(volumBgView_);
    sonderVC_->view()->show();
    sonderVC_->setHostDelegate(this);
    sonderVC_->changeSondValue();
}

void StatusView::lightButtonAction() {
    delete lightBgView_;
    lightBgView_ = popupHolder(36);
    lightVC_ = new LightViewController(lightBgView_);
    lightVC_->view()->show();
    lightVC_->setHostDelegate(this);
    // The slider starts at its minimum and moves once the reading on the job has finished.
    lightVC_->changeLightValue();
}

void StatusView::mouseExitForPopVC() {
    // The pop-up that reports is removed with the other; removing it later keeps the report's caller alive.
    dispatch::main(receiver_, [this] {
        closePopups();
        // The volume may have been changed or muted in the pop-up, so the button's picture is read
        // again.
        setNormalValue();
    });
}

void StatusView::senderfreeUpButtonAction() {
    closeWin();
    if (delegate_) delegate_->freeUpButtonAction();
}

void StatusView::speedUpButtonAction() {
    closeWin();
    if (delegate_) delegate_->speedUpButtonAction();
}

// Stops the readings before asking for the window to be closed. They stay stopped until GoTimer()
// is called again.
void StatusView::closeWin() {
    EndTimer();
    if (delegate_) delegate_->cleanWindow();
}

// Uses the same rule as the pop-up, under 1 percent counting as muted, so that both buttons show
// the same picture.
void StatusView::setNormalValue() {
    double percent = getMasterVolume() * 100;
    if (percent < 1) percent = 0;
    sonderBut_->setImageName(SonderViewController::volumeImage(percent));
}

// Starts the helper without arguments if it is among the resources; neither its absence nor a
// failed start is reported.
void StatusView::addHightActionViewC() {
    if (const auto program = mm::resourceTool("IsOpen")) startTool_(*program, {});
}

}  // namespace mm::app
