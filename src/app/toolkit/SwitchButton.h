#pragma once
// A two-state switch drawn with the named pictures "Active" (on) and "Disabled" (off). Like every
// picture button it answers imageName(); a click only emits clicked(), the screen sets the new state.
//
//   auto* sw = new mm::app::SwitchButton(parent);
//   sw->setOn(isDarkMode);
//   connect(sw, &QAbstractButton::clicked, this, [=] { toggle(sw->imageName() == "Disabled"); });
#include "app/toolkit/ImageButton.h"

namespace mm::app {

inline constexpr const char* kSwitchOn = "Active";
inline constexpr const char* kSwitchOff = "Disabled";

class SwitchButton : public ImageButton {
    Q_OBJECT
  public:
    explicit SwitchButton(QWidget* parent = nullptr);
    void setOn(bool on);
    bool isOn() const { return imageName() == kSwitchOn; }
};

}  // namespace mm::app
