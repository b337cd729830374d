/*
 * Shows a panel of system switches, each a card with a picture, a title and a button. Switches are
 * numbered from 1, and slot turns that number into the index of the arrays for buttons, pictures,
 * busy flags and jobs. Reads and clicks both go through runSwitch, which works in the switch's own
 * job and then shows the answer on the GUI thread. Different switches can therefore run side by
 * side, while one switch does one thing at a time.
 */
#include "app/quickactions/HightActionViewController.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/quickactions/Texts.h"
#include "app/toolkit/NamedImage.h"
#include "app/toolkit/Style.h"
#include "app/toolkit/SwitchButton.h"
#include "core/quickactions/KeepAwake.h"
#include "platform/Bluetooth.h"

namespace mm::app {

namespace {

using mm::kSwitchCount;

// The pictures for a switch's two states. The table below must follow the switch numbers; entries
// 4 and 9 use one picture for both, so there only the button tells on from off.
struct Icons {
    const char* on;
    const char* off;
};

// clang-format off
constexpr Icons kIcons[kSwitchCount] = {
    {"ic_desk_off", "ic_desktop"},
    {"ic_dark", "ic_light"},
    {"ic_unhide", "ic_hide"},
    {"ic_screensaver", "ic_screensaver"},
    {"ic_awake_on", "ic_awake"},
    {"ic_notice_close", "ic_notice"},
    {"ic_Nighton", "ic_Night"},
    {"ic_dock_off", "ic_dock"},
    {"ic_bluetooth", "ic_bluetooth"},
};
// clang-format on

// The order the panel reads the system in when it loads.
constexpr int kReadOrder[] = {1, 8, 9, 3, 6, 2};

constexpr int kIconSize = 38;
constexpr int kColumns = 2;

// Switch 1 is slot 0 and switch 9 is slot 8. Check the range before calling: 0 would become -1 and
// wrap to a huge index.
size_t slot(int index) {
    return static_cast<size_t>(index - 1);
}

}  // namespace

HightActionViewController::HightActionViewController() {
    buildView();
    // Switch 7 needs 10.14 or later; below that it stays off and cannot be used.
    if (!mm::switchAvailable(7)) {
        show(7, false);
        buttons_[slot(7)]->setEnabled(false);
    } else {
        runSwitch(7, [] { return mm::getIsOpenNight(); });
    }
    // Switches 4 and 5 start no job here: 4 simply starts as off, and 5 is asked for directly.
    // With 7 handled above, kReadOrder covers the remaining six.
    show(4, false);
    show(5, mm::keepAwake());
    for (int index : kReadOrder) runSwitch(index, [index] { return mm::readSwitch(index); });
    // The notice is passed on through dispatch::main because bluetoothChanged touches widgets,
    // which belong to the GUI thread.
    bluetoothObserver_ = platform::bluetoothPower().observe([token = receiver_.token(), this](bool powered) {
        dispatch::main(token, [this, powered] { bluetoothChanged(powered); });
    });
}

// The observer goes first, as its callback captures this. All jobs are asked to stop before the
// first join, so that they can wind down together; the work in runSwitch ignores its stop token,
// so a switch under way is waited for.
HightActionViewController::~HightActionViewController() {
    bluetoothObserver_.reset();
    for (Job& job : jobs_) job.requestStop();
    for (Job& job : jobs_) job.join();
}

void HightActionViewController::buildView() {
    root_ = new QWidget;
    root_->setObjectName("HightActionView");
    auto* layout = new QVBoxLayout(root_);
    layout->setContentsMargins(24, 24, 24, 24);

    auto* title = new QLabel(QString::fromUtf8(quickactionstexts::kTitle));
    title->setFont(style::boldFont(18));
    layout->addWidget(title);
    auto* subtitle = new QLabel(QString::fromUtf8(quickactionstexts::kSubtitle));
    subtitle->setFont(style::lightFont(12));
    subtitle->setStyleSheet(style::colorSheet(style::textGrey()));
    layout->addWidget(subtitle);
    layout->addSpacing(16);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(16);
    for (int index = 1; index <= kSwitchCount; ++index) {
        auto* card = new QWidget;
        card->setObjectName("QuickActionCard");
        card->setStyleSheet("#QuickActionCard { background: #f6f8f6; border-radius: 8px; }");
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(10, 12, 10, 12);
        auto* icon = new QLabel;
        icon->setFixedSize(kIconSize, kIconSize);
        icon->setScaledContents(true);
        auto* name = new QLabel(QString::fromUtf8(quickactionstexts::kSwitchTitles[slot(index)]));
        name->setFont(style::regularFont(13));
        name->setWordWrap(true);  // a long title takes two lines rather than being cut
        name->setStyleSheet(style::colorSheet(style::textGrey()));
        auto* button = new SwitchButton;
        button->setObjectName(QString("but_%1").arg(index));
        button->setFixedSize(50, 26);
        connect(button, &QAbstractButton::clicked, this, [this, index] { switchAction(index); });
        row->addWidget(icon);
        row->addSpacing(6);
        row->addWidget(name, 1);
        row->addSpacing(4);
        row->addWidget(button);
        // Fills the grid row by row: switch 1 lands at row 0, column 0, switch 2 at row 0, column
        // 1, and switch 9 at row 4, column 0.
        grid->addWidget(card, (index - 1) / kColumns, (index - 1) % kColumns);
        buttons_[slot(index)] = button;
        icons_[slot(index)] = icon;
        // Must come after the two assignments above, since show uses the stored button and picture
        // label.
        show(index, false);
    }
    layout->addLayout(grid);
    layout->addStretch(1);
}

// Keeps button, picture and stored picture name in step; change a switch's look only through here,
// or iconName would report the wrong one.
void HightActionViewController::show(int index, bool on) {
    buttons_[slot(index)]->setOn(on);
    const Icons& icons = kIcons[slot(index)];
    iconNames_[slot(index)] = QString::fromUtf8(on ? icons.on : icons.off);
    icons_[slot(index)]->setPixmap(namedPixmap(iconNames_[slot(index)]));
}

// A request for a busy switch is dropped, not queued. The button stays disabled until the answer
// has been shown, so clicks cannot come in between.
void HightActionViewController::runSwitch(int index, std::function<bool()> work) {
    if (busy_[slot(index)]) return;
    busy_[slot(index)] = true;
    buttons_[slot(index)]->setEnabled(false);
    // Shared by the work, which writes it, and the completion, which reads it afterwards; both
    // outlive this call, so a local variable would not do.
    auto result = std::make_shared<bool>(false);
    jobs_[slot(index)].start([work = std::move(work), result](std::stop_token) { *result = work(); }, receiver_,
              [this, index, result] {
                  busy_[slot(index)] = false;
                  show(index, *result);
                  buttons_[slot(index)]->setEnabled(true);
              });
}

void HightActionViewController::switchAction(int index) {
    if (index < 1 || index > kSwitchCount || busy_[slot(index)]) return;
    // Read before show turns the button, because clickSwitch is given the state from before the
    // click. If switch 2 was off, the panel shows on at once and passes false; should the answer
    // be false, the completion turns it back to off.
    const bool shownOn = buttons_[slot(index)]->isOn();
    // The picture turns at once (the screen saver's stays off); the system's answer follows.
    if (index != 4) show(index, !shownOn);
    runSwitch(index, [index, shownOn] { return mm::clickSwitch(index, shownOn); });
}

// Reads the state of switch 2 again without changing it; if that switch is busy, nothing happens.
void HightActionViewController::changeDarkModeBut() {
    runSwitch(2, [] { return mm::getDarkMode(); });
}

void HightActionViewController::bluetoothChanged(bool powered) {
    // While a click of its own runs, the click's end reads the state anyway.
    if (!busy_[slot(9)]) show(9, powered);
}

// Like the two queries below, checks the range before slot is used, so a wrong number gives an
// empty answer: nullptr here, then an empty string and false.
SwitchButton* HightActionViewController::switchButton(int index) const {
    return index >= 1 && index <= kSwitchCount ? buttons_[slot(index)] : nullptr;
}

QString HightActionViewController::iconName(int index) const {
    return index >= 1 && index <= kSwitchCount ? iconNames_[slot(index)] : QString();
}

bool HightActionViewController::isRunning(int index) const {
    return index >= 1 && index <= kSwitchCount && busy_[slot(index)];
}

}  // namespace mm::app
