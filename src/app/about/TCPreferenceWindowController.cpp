/*
 * Builds a 640 by 320 modal window as one centred column: product name, version and introduction
 * at the top, then a stretch that pushes the product-page button and the rights line to the
 * bottom. The widgets are made in the constructor and none is kept in a member, so the texts stay
 * as built. The button's click is the one piece of behaviour: it looks up an address and hands it
 * to the workspace.
 */
#include "app/about/TCPreferenceWindowController.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/about/Texts.h"
#include "app/toolkit/Style.h"
#include "app/toolkit/TitleBar.h"
#include "core/common/EULinkUrl.h"
#include "core/common/ProductInfo.h"
#include "platform/Workspace.h"

namespace mm::app {

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 320;
constexpr int kTitleBarHeight = 28;

QLabel* textField(const char* text, QFont font, const QColor& color) {
    // Made without a parent; the layout gives the label to the window's body when it is added.
    auto* label = new QLabel(QString::fromUtf8(text));
    label->setFont(font);
    label->setStyleSheet(style::colorSheet(color));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

}  // namespace

TCPreferenceWindowController::TCPreferenceWindowController(QWidget* parent)
    : ModalWindow("bg_title_bar", kTitleBarHeight, {kWidth, kHeight}, parent) {
    titleBar()->setTitle(QString::fromUtf8(texts::kAboutTitle));

    auto* productPage = new QPushButton(QString::fromUtf8(texts::kAboutProductPage));
    productPage->setCursor(Qt::PointingHandCursor);
    connect(productPage, &QPushButton::clicked, this, &TCPreferenceWindowController::aboutButtonAction);

    auto* body = new QVBoxLayout(this->body());
    body->setContentsMargins(60, 24, 60, 20);
    body->setSpacing(10);
    body->addWidget(textField(texts::kAboutProductName, style::boldFont(22), style::selectedGreen()));
    body->addWidget(textField(texts::kAboutVersion, style::regularFont(13), style::textGrey()));
    body->addWidget(textField(texts::kAboutIntroduction, style::lightFont(13), style::textGrey()));
    body->addStretch();
    body->addWidget(productPage, 0, Qt::AlignCenter);
    body->addWidget(textField(texts::kAboutRights, style::lightFont(11), QColor(153, 153, 153)));
}

void TCPreferenceWindowController::aboutButtonAction() {
    // GetUrl may yield no address; the click then does nothing.
    if (const auto url = EULinkUrl::GetUrl(ProductInfo::kAboutURL)) platform::workspace().openURL(*url);
}

}  // namespace mm::app
