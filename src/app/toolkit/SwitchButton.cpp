/*
 * The picture name is the only state; isOn() reads it back.
 */
#include "app/toolkit/SwitchButton.h"

namespace mm::app {

SwitchButton::SwitchButton(QWidget* parent) : ImageButton(kSwitchOff, parent) {}

void SwitchButton::setOn(bool on) {
    setImageName(on ? kSwitchOn : kSwitchOff);
}

}  // namespace mm::app
