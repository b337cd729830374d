/*
 * Fills a small modal window with one wrapped paragraph and two buttons, both of which end in
 * closeWindow. The OK button goes there directly, while the other first looks up a link and hands
 * it to the workspace to open.
 */
#include "app/browser/SafariAccessNotice.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/browser/Texts.h"
#include "app/toolkit/Style.h"
#include "app/toolkit/TitleBar.h"
#include "core/common/EULinkUrl.h"
#include "platform/Workspace.h"

namespace mm::app {

// The ModalWindow base is constructed before the members, so body() can already serve as the
// parent of both buttons here.
SafariAccessNotice::SafariAccessNotice(QWidget* parent)
    : ModalWindow("bg_title_bar", 24, {440, 210}, parent),
      okButton_(new QPushButton(QString::fromUtf8(browsertexts::kOkButton), body())),
      learnMoreButton_(new QPushButton(QString::fromUtf8(browsertexts::kLearnMoreButton), body())) {
    titleBar()->setTitle(QString::fromUtf8(browsertexts::kSafariNoticeTitle));
    auto* text = new QLabel(QString::fromUtf8(browsertexts::kSafariNotice), body());
    text->setWordWrap(true);
    text->setFont(style::regularFont(13));
    auto* column = new QVBoxLayout(body());
    column->setContentsMargins(24, 18, 24, 18);
    // The stretch of 1 gives spare height to the text, which keeps the buttons at the bottom.
    column->addWidget(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(learnMoreButton_);
    buttons->addWidget(okButton_);
    column->addLayout(buttons);
    okButton_->setDefault(true);
    connect(okButton_, &QPushButton::clicked, this, &ModalWindow::closeWindow);
    connect(learnMoreButton_, &QPushButton::clicked, this, &SafariAccessNotice::learnMoreButtonAction);
}

void SafariAccessNotice::learnMoreButtonAction() {
    // Without an address under this key nothing is opened, but the notice still closes.
    if (const auto url = EULinkUrl::GetUrl(browsertexts::kSafariHelpLinkKey))
        platform::workspace().openURL(*url);
    closeWindow();
}

}  // namespace mm::app
