#pragma once
// What every module controller answers to the shell.
class QWidget;

namespace mm::app {

class DiskVolumeSource;
class DarkModeSwitchOwner;

class ViewDelegate {
  public:
    virtual ~ViewDelegate() = default;
    virtual QWidget* getView() = 0;
    virtual int getViewID() const = 0;
    // No while the module is busy: the user may not leave it (or enter another) now.
    virtual bool isCanClick() const = 0;

    // The hooks the shell needs from particular modules (app/toolkit/ModuleHooks.h); a module that has
    // one answers it, the others nothing.
    virtual DiskVolumeSource* diskVolumeSource() { return nullptr; }
    virtual DarkModeSwitchOwner* darkModeSwitchOwner() { return nullptr; }
};

}  // namespace mm::app
