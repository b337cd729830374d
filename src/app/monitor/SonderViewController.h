#pragma once
// The volume pop-up: a slider from 0 to 100 over the default output's volume and a mute button
// ("ic_volume", or "ic_volume_disable" when muted). A value of 0.001 stands for muted.
#include "app/monitor/SliderPopup.h"

namespace mm::app {

class SonderViewController : public SliderPopup {
    Q_OBJECT
  public:
    explicit SonderViewController(QWidget* holder);

    // The slider and the button from the current volume (× 100, 0 below 1).
    void changeSondValue();
    // The slider moved to `value` (0…100).
    void changeSound(double value);
    // Mutes: volume and slider 0.001.
    void closeSoundButtonAction();

    // The button picture for a volume of `percent` (0…100) as read back.
    static QString volumeImage(double percent);
};

}  // namespace mm::app
