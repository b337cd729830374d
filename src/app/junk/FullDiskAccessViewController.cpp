/*
 * Finds out whether Full Disk Access is granted by trying to list the Safari folder in the user's
 * home, and builds the dialog that asks for it. The dialog itself never probes, so its result says
 * nothing about access; that answer comes from the static methods.
 */
#include "app/junk/FullDiskAccessViewController.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/junk/Texts.h"
#include "app/toolkit/Style.h"
#include "core/common/CommUti.h"
#include "platform/Environment.h"
#include "platform/Workspace.h"

namespace mm::app {

namespace {

// An exclusive bound: both uses compare with >, so 1013 itself needs no access and 1014 does.
constexpr int kFirstVersionNeedingAccess = 1013;

// Sandboxed, the home folder is the container's; the user's own comes from the account database.
std::string realHome() {
    const auto& env = platform::environment();
    if (env.variable("APP_SANDBOX_CONTAINER_ID")) {
        // The record belongs to the C library, so its path is copied into the returned string at
        // once. A failed lookup falls through to the environment's home.
        if (const passwd* pw = ::getpwuid(::getuid())) return pw->pw_dir;
    }
    return env.home();
}

}  // namespace

FullDiskAccessViewController::FullDiskAccessViewController(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromUtf8(junktexts::kAccessTitle));
    setModal(true);
    setFixedWidth(440);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QString::fromUtf8(junktexts::kAccessTitle), this);
    title->setFont(style::regularFont(16));
    auto* text = new QLabel(QString::fromUtf8(junktexts::kAccessExplanation), this);
    text->setWordWrap(true);
    text->setStyleSheet(style::colorSheet(style::textGrey()));
    auto* open = new QPushButton(QString::fromUtf8(junktexts::kAccessOpenSettings), this);
    open->setObjectName("openSetView");
    auto* close = new QPushButton(QString::fromUtf8(junktexts::kAccessClose), this);
    close->setObjectName("closeWindow");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    buttons->addWidget(open);
    layout->addWidget(title);
    layout->addWidget(text);
    layout->addLayout(buttons);
    connect(open, &QPushButton::clicked, this, &FullDiskAccessViewController::openSetView);
    connect(close, &QPushButton::clicked, this, &FullDiskAccessViewController::closeWindow);
}

void FullDiskAccessViewController::openSetView() {
    if (CommUti::getSystemVersion() > kFirstVersionNeedingAccess) {
        platform::workspace().openURL(junktexts::kAccessSettingsURL);
    }
}

void FullDiskAccessViewController::closeWindow() {
    // Ends a modal run with Accepted, whether or not the settings page was opened before.
    done(QDialog::Accepted);
}

int FullDiskAccessViewController::getAuthorizationStatus() {
    const std::string safari = realHome() + "/Library/Safari";
    struct stat st {};
    // Every stat() failure ends here as undetermined, not just a missing folder.
    if (::stat(safari.c_str(), &st) != 0) return 0;
    // stat() can succeed on a folder whose listing is refused, so only opening it tells 1 from 2.
    DIR* dir = ::opendir(safari.c_str());
    if (!dir) return 1;
    ::closedir(dir);
    return 2;
}

bool FullDiskAccessViewController::isNeededBeforeScan() {
    // Undetermined counts as no access: on 1014, statuses 0 and 1 give true and 2 gives false.
    return getAuthorizationStatus() != 2 && CommUti::getSystemVersion() > kFirstVersionNeedingAccess;
}

}  // namespace mm::app
