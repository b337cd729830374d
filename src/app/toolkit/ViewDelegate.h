#pragma once
// What every module controller answers to the shell.
class QWidget;

namespace mm::app {

class ViewDelegate {
  public:
    virtual ~ViewDelegate() = default;
    virtual QWidget* getView() = 0;
    virtual int getViewID() const = 0;
    // No while the module is busy: the user may not leave it (or enter another) now.
    virtual bool isCanClick() const = 0;
};

}  // namespace mm::app
