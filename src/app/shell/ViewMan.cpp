/*
 * Holds non-owning pointers to the registered controllers and switches views by comparing each
 * getViewID with the index asked for. An index that no controller has hides all their views.
 */
#include "app/shell/ViewMan.h"

#include <QWidget>
#include <algorithm>

#include "app/shell/ModuleRegistry.h"

namespace mm::app {

ViewMan::ViewMan() {
    viewObjs_.reserve(kModuleCount);
}

ViewMan& ViewMan::returnViewMan() {
    static ViewMan instance;
    return instance;
}

void ViewMan::addView(ViewDelegate* controller) {
    if (controller) viewObjs_.push_back(controller);
}

void ViewMan::removeView(ViewDelegate* controller) {
    // Drops every entry equal to the pointer; one that was not registered changes nothing.
    viewObjs_.erase(std::remove(viewObjs_.begin(), viewObjs_.end(), controller), viewObjs_.end());
}

void ViewMan::showView(int index) {
    for (ViewDelegate* controller : viewObjs_) {
        if (QWidget* view = controller->getView()) view->setVisible(controller->getViewID() == index);
    }
}

bool ViewMan::checkCanClick(int /*index*/) const {
    // With no controller registered the answer is yes.
    return std::all_of(viewObjs_.begin(), viewObjs_.end(),
                       [](const ViewDelegate* controller) { return controller->isCanClick(); });
}

}  // namespace mm::app
