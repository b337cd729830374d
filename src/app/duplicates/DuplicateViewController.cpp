#include "app/duplicates/DuplicateViewController.h"

#include <QStackedWidget>

namespace mm::app {

DuplicateViewController::DuplicateViewController()
    : m_stack(new QStackedWidget), m_screen(std::make_unique<SameFileDeleteViewController>(this)) {
    m_stack->addWidget(m_screen->startView);
    m_stack->addWidget(m_screen->progressView);
    m_stack->addWidget(m_screen->resultView);
}

DuplicateViewController::~DuplicateViewController() {
    // The screen's views belong to the stack; let the screen finish its threads before they go.
    for (QWidget* view : {m_screen->startView, m_screen->progressView, m_screen->resultView}) {
        m_stack->removeWidget(view);
        view->setParent(nullptr);
    }
    m_screen.reset();
    delete m_stack;
}

QWidget* DuplicateViewController::getView() {
    return m_stack;
}

void DuplicateViewController::changeToProgressView() {
    m_stack->setCurrentWidget(m_screen->progressView);
}
void DuplicateViewController::changeToDetailView() {
    m_stack->setCurrentWidget(m_screen->resultView);
}
void DuplicateViewController::backButtonAction() {
    m_stack->setCurrentWidget(m_screen->startView);
}

}  // namespace mm::app
