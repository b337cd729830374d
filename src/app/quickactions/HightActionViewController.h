#pragma once
// Module 9, quick actions: nine one-click switches for system settings, each a picture switch with an
// icon and a title. Every reader and click runs in the switch's own job, the switch disabled meanwhile;
// when a click's commands have ended the switch shows the state read again, not the one it guessed.
// The panel is never busy.
#include <QObject>
#include <QString>
#include <array>
#include <memory>

#include "app/toolkit/ModuleHooks.h"
#include "app/toolkit/ViewDelegate.h"
#include "core/common/Dispatch.h"
#include "core/common/Job.h"
#include "core/quickactions/Switches.h"

class QLabel;

namespace mm::app {
class SwitchButton;
}

namespace mm::app {

class HightActionViewController : public QObject, public ViewDelegate, public DarkModeSwitchOwner {
    Q_OBJECT
  public:
    HightActionViewController();
    ~HightActionViewController() override;

    QWidget* getView() override { return root_; }
    int getViewID() const override { return 9; }
    bool isCanClick() const override { return true; }
    DarkModeSwitchOwner* darkModeSwitchOwner() override { return this; }

    // Re-reads switch 2 from the desktop's appearance.
    void changeDarkModeBut() override;
    // A click on switch `index` (1 to 9), as its button sends it.
    void switchAction(int index);

    SwitchButton* switchButton(int index) const;
    QString iconName(int index) const;
    // Whether a reader or click of the switch has not ended yet (its end not yet shown).
    bool isRunning(int index) const;

  private:
    void buildView();
    void show(int index, bool on);
    // Runs `work` (a reader or a click) in the switch's job, the switch disabled until it has ended.
    void runSwitch(int index, std::function<bool()> work);
    void bluetoothChanged(bool powered);

    QWidget* root_ = nullptr;
    std::array<SwitchButton*, mm::kSwitchCount> buttons_{};
    std::array<QLabel*, mm::kSwitchCount> icons_{};
    std::array<QString, mm::kSwitchCount> iconNames_{};
    std::array<bool, mm::kSwitchCount> busy_{};  // from start to the end's delivery

    dispatch::Receiver receiver_;
    std::array<Job, mm::kSwitchCount> jobs_;
    std::shared_ptr<void> bluetoothObserver_;  // released first: no change reaches a panel being torn down
};

}  // namespace mm::app
