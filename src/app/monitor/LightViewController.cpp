/*
 * Reads and sets the brightness by running a command-line tool. A move by the user starts the tool
 * with the new value, while a reading runs it on a job and then places the slider. Placing the
 * slider emits no moved(), so a value just read is not written back.
 */
#include "app/monitor/LightViewController.h"

#include "core/common/Log.h"
#include "core/monitor/BrightnessReading.h"
#include "core/monitor/ToolProcess.h"

namespace mm::app {

namespace {
constexpr const char* kTool = "brightness";
}  // namespace

LightViewController::LightViewController(QWidget* holder)
    : SliderPopup(holder, "light", 1, "ic_brightness"), startTool_(mm::startTool) {
    connect(mySoundSlider(), &CustomSlider::moved, this, &LightViewController::changeLight);
    connect(closeSoundButton(), &QAbstractButton::clicked, this, &LightViewController::closeLightButtonAction);
}

LightViewController::~LightViewController() {
    read_.stop();
}

void LightViewController::changeLightValue() {
    // Shared between the job, which fills it, and the callback, which reads it afterwards. It
    // stays empty when the tool is absent or gives no usable output.
    auto level = std::make_shared<std::optional<double>>();
    read_.start(
        [level](std::stop_token) {
            const auto tool = mm::resourceTool(kTool);
            if (!tool) return;
            if (const auto listing = mm::runToolOutput(*tool, {"-l"}, true))
                *level = mm::brightnessFromListing(*listing);
        },
        receiver_,
        [this, level] {
            if (*level) mySoundSlider()->setDoubleValue(**level);
        });
}

void LightViewController::changeLight(double value) {
    setBrightness(value);
}

void LightViewController::closeLightButtonAction() {
    // This emits nothing, so the brightness has to be set separately.
    mySoundSlider()->setDoubleValue(0);
    setBrightness(0);
}

// Passes the value as text with six decimals, 0.5 as "0.500000". Without the tool the call does
// nothing.
void LightViewController::setBrightness(double value) {
    const auto tool = mm::resourceTool(kTool);
    if (!tool) return;
    startTool_(*tool, {format("%f", value)});
}

}  // namespace mm::app
