#include "app/shell/StatusBarView.h"

#include <QSystemTrayIcon>

#include "app/toolkit/NamedImage.h"

namespace mm::app {

StatusBarView::StatusBarView(QSystemTrayIcon* statusItem, QObject* parent)
    : QObject(parent), statusItem_(statusItem) {}

void StatusBarView::changeTabarIconImage() {
    if (statusItem_) statusItem_->setIcon(namedIcon(tabBarIconImage_));
}

void StatusBarView::showMainWindow() {
    if (delegate) delegate->showMainWindow();
}

void StatusBarView::getSystemInfo() {
    if (delegate) delegate->getSystemInfo();
}

void StatusBarView::freeUpButtonAction() {
    if (delegate) delegate->freeUpButtonAction();
}

void StatusBarView::speedUpButtonAction() {
    if (delegate) delegate->speedUpButtonAction();
}

}  // namespace mm::app
