/*
 * Hosts the three views of the duplicate screen in one stack and shows one at a time. The screen
 * does the work and asks for a change of view through the delegate methods implemented here.
 */
#include "app/duplicates/DuplicateViewController.h"

#include <QStackedWidget>

namespace mm::app {

DuplicateViewController::DuplicateViewController()
    : stack_(new QStackedWidget), screen_(std::make_unique<SameFileDeleteViewController>(this)) {
    stack_->addWidget(screen_->startView());
    stack_->addWidget(screen_->progressView());
    stack_->addWidget(screen_->resultView());
}

DuplicateViewController::~DuplicateViewController() {
    // The screen's views belong to the stack; let the screen finish its threads before they go.
    for (QWidget* view : {screen_->startView(), screen_->progressView(), screen_->resultView()}) {
        // removeWidget leaves the view a child of the stack, so the parent is cleared as well.
        // Each view is then deleted once, by the screen's own destructor.
        stack_->removeWidget(view);
        view->setParent(nullptr);
    }
    screen_.reset();
    delete stack_;
}

QWidget* DuplicateViewController::getView() {
    return stack_;
}

void DuplicateViewController::changeToProgressView() {
    stack_->setCurrentWidget(screen_->progressView());
}
void DuplicateViewController::changeToDetailView() {
    stack_->setCurrentWidget(screen_->resultView());
}
void DuplicateViewController::backButtonAction() {
    stack_->setCurrentWidget(screen_->startView());
}

}  // namespace mm::app
