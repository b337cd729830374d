/*
 * Puts the screen's two pages into one stacked widget and switches between them when the screen
 * calls back as its delegate. The screen is a child of that widget, so deleting the widget deletes
 * the screen too.
 */
#include "app/largefiles/LagFileViewController.h"

namespace mm::app {

LagFileViewController::LagFileViewController() : view_(new QStackedWidget) {
    screen_ = new ListFileViewController(view_);
    screen_->delegate = this;
    view_->addWidget(screen_->startView());
    view_->addWidget(screen_->listView());
    view_->setCurrentWidget(screen_->startView());
}

LagFileViewController::~LagFileViewController() {
    if (view_) {
        // Cleared first, so that nothing during the screen's teardown can call into this
        // half-destroyed object.
        screen_->delegate = nullptr;
        delete view_.data();
    }
}

void LagFileViewController::showDetailPage() {
    view_->setCurrentWidget(screen_->listView());
}

void LagFileViewController::listFileBackButtonAction() {
    view_->setCurrentWidget(screen_->startView());
}

}  // namespace mm::app
