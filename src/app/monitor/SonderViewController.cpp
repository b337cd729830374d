/*
 * Ties the slider and the mute button to the system's master volume, converting between the
 * slider's 0 to 100 and the volume's 0 to 1. Volume, slider and button picture are updated
 * together on each path.
 */
#include "app/monitor/SonderViewController.h"

#include "core/monitor/VolumeControl.h"

namespace mm::app {

namespace {
constexpr double kMuted = 0.001;
}  // namespace

SonderViewController::SonderViewController(QWidget* holder) : SliderPopup(holder, "sound", 100, "ic_volume") {
    connect(mySoundSlider(), &CustomSlider::moved, this, &SonderViewController::changeSound);
    connect(closeSoundButton(), &QAbstractButton::clicked, this, &SonderViewController::closeSoundButtonAction);
}

// Only an exact 0 shows the muted picture, so callers first turn readings below 1 into 0.
QString SonderViewController::volumeImage(double percent) {
    return percent == 0 ? "ic_volume_disable" : "ic_volume";
}

void SonderViewController::changeSondValue() {
    double percent = getMasterVolume() * 100;
    // The muted volume 0.001 reads back as 0.1 percent and must count as 0 here.
    if (percent < 1) percent = 0;
    closeSoundButton()->setImageName(volumeImage(percent));
    mySoundSlider()->setDoubleValue(percent);
}

void SonderViewController::changeSound(double value) {
    const double volume = value == 0 ? kMuted : value / 100;
    setMasterVolume(volume);
    mySoundSlider()->setDoubleValue(value);
    // The exact comparison works because a slider at 0 yields this very constant; 0.1 on the
    // slider gives about the same volume.
    closeSoundButton()->setImageName(volume == kMuted ? "ic_volume_disable" : "ic_volume");
}

void SonderViewController::closeSoundButtonAction() {
    setMasterVolume(kMuted);
    mySoundSlider()->setDoubleValue(kMuted);
    closeSoundButton()->setImageName("ic_volume_disable");
}

}  // namespace mm::app
