#pragma once
// The brightness pop-up: a slider from 0 to 1 over the first display's brightness and a button that
// sets it to 0, both through the brightness tool among our resources.
#include <functional>
#include <string>
#include <vector>

#include "app/monitor/SliderPopup.h"
#include "core/common/Dispatch.h"
#include "core/common/Job.h"

namespace mm::app {

class LightViewController : public SliderPopup {
    Q_OBJECT
  public:
    explicit LightViewController(QWidget* holder);
    ~LightViewController() override;

    // Reads the brightness off the main thread and moves the slider to it; a failing tool leaves it.
    void changeLightValue();
    // Sets the brightness to the slider's `value` (a tool started per move, not waited for).
    void changeLight(double value);
    // Slider and brightness to 0.
    void closeLightButtonAction();

    // Whether the reading started by changeLightValue() is still running.
    bool reading() const { return read_.running(); }
    // How the tool is started (tests see the arguments instead).
    using ToolStarter = std::function<bool(const std::string& program, const std::vector<std::string>& arguments)>;
    void setToolStarter(ToolStarter starter) { startTool_ = std::move(starter); }

  private:
    void setBrightness(double value);

    ToolStarter startTool_;
    dispatch::Receiver receiver_;
    Job read_;
};

}  // namespace mm::app
