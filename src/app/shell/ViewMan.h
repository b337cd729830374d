#pragma once
// The view manager: shows exactly one registered module view at a time and tells whether every
// module may be left now.
#include <vector>

#include "app/toolkit/ViewDelegate.h"

namespace mm::app {

class ViewMan {
  public:
    // The process-wide instance, created empty on first use. GUI thread only.
    static ViewMan& returnViewMan();

    // Appends a controller (nullptr is ignored). The caller keeps it alive while it is registered.
    void addView(ViewDelegate* controller);
    // Unregisters a controller that is about to be destroyed.
    void removeView(ViewDelegate* controller);
    // Shows the view of the controller whose getViewID is `index` and hides all others.
    void showView(int index);
    // Yes only when every registered controller answers yes from isCanClick (the index is not consulted).
    bool checkCanClick(int index) const;

    const std::vector<ViewDelegate*>& viewObjs() const { return viewObjs_; }

  private:
    ViewMan();
    std::vector<ViewDelegate*> viewObjs_;
};

}  // namespace mm::app
