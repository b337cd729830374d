#pragma once
// The popover's content: the start-up volume, processor load, memory pressure, battery charge and
// time, and the shortcuts (open the window, quit, system settings, volume, brightness, free-up,
// speed-up). While shown it refreshes its figures every 2 seconds from the shared sampler.
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/monitor/SliderPopup.h"
#include "core/common/Dispatch.h"

class QLabel;
class QPushButton;

namespace mm {
class GetSystemInfo;
}

namespace mm::app {

class ImageButton;
class LightViewController;
class SonderViewController;

class StatusViewDelegate {
  public:
    virtual ~StatusViewDelegate() = default;
    virtual void showMainWindow() {}
    virtual void cleanWindow() {}
    virtual void freeUpButtonAction() {}
    virtual void speedUpButtonAction() {}
};

class StatusView : public QWidget, public PopupHostDelegate {
    Q_OBJECT
  public:
    explicit StatusView(GetSystemInfo& info, QWidget* parent = nullptr);
    ~StatusView() override;

    // The content loaded: titles, one refresh, the timer, the volume button's picture, and the resource
    // program "IsOpen" started.
    void awakeFromNib();
    void setDelegate(StatusViewDelegate* delegate) { delegate_ = delegate; }

    // One refresh: asks the sampler for a pass and shows the texts there are (the previous pass's).
    void getSysInfo();
    void GoTimer();
    void EndTimer();
    bool timerRunning() const { return timerRunning_; }

    void openMainWindowAction();
    void closePop();
    void openSetButtonAction();
    void sonderButtonAction();
    void lightButtonAction();
    void senderfreeUpButtonAction();
    void speedUpButtonAction();
    void closeWin();
    // The volume button's picture from the current volume.
    void setNormalValue();
    void addHightActionViewC();
    void mouseExitForPopVC() override;

    // The start-up volume's texts, set by the owner as it opens the popover.
    void setSystemTexts(const QString& name, const QString& freeSize);

    QLabel* SystemNameLabel() const { return systemNameLabel_; }
    QLabel* tempVLabel() const { return tempVLabel_; }
    QLabel* CPUVLabel() const { return cpuVLabel_; }
    QLabel* memoryVLabel() const { return memoryVLabel_; }
    QLabel* batteryBLabel() const { return batteryBLabel_; }
    QLabel* batttyVLabel() const { return batttyVLabel_; }
    ImageButton* settingBut() const { return settingBut_; }
    ImageButton* sonderBut() const { return sonderBut_; }
    QPushButton* qiutBut() const { return qiutBut_; }
    QPushButton* openMainBut() const { return openMainBut_; }
    SonderViewController* sonderVC() const { return sonderVC_; }
    LightViewController* lightVC() const { return lightVC_; }

    // How programs are started (the resource "IsOpen", the desktop's settings); tests record instead.
    using ToolStarter = std::function<bool(const std::string& program, const std::vector<std::string>& arguments)>;
    void setToolStarter(ToolStarter starter) { startTool_ = std::move(starter); }

  private:
    void scheduleTick(unsigned generation);
    void closePopups();
    QWidget* popupHolder(int x);

    GetSystemInfo& info_;
    StatusViewDelegate* delegate_ = nullptr;
    ToolStarter startTool_;
    bool timerRunning_ = false;
    unsigned timerGeneration_ = 0;

    QLabel* systemNameLabel_;
    QLabel* tempVLabel_;
    QLabel* cpuVLabel_;
    QLabel* memoryVLabel_;
    QLabel* batteryBLabel_;
    QLabel* batttyVLabel_;
    QPushButton* openMainButton_;
    QPushButton* openMainBut_;
    QPushButton* qiutBut_;
    ImageButton* settingBut_;
    ImageButton* sonderBut_;
    ImageButton* lightBut_;
    QPushButton* freeUpBut_;
    QPushButton* speedUpBut_;
    QWidget* volumBgView_ = nullptr;
    QWidget* lightBgView_ = nullptr;
    SonderViewController* sonderVC_ = nullptr;
    LightViewController* lightVC_ = nullptr;
    dispatch::Receiver receiver_;
};

}  // namespace mm::app
