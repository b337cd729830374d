/*
 * Arranges a slider and a button on one background panel and hands the panel's leave report on to
 * the host, if there is one.
 */
#include "app/monitor/SliderPopup.h"

namespace mm::app {

namespace {
constexpr int kWidth = 32;
constexpr int kHeight = 130;
constexpr int kSliderWidth = 20;
}  // namespace

// Slider and button belong to the view, and the view and this object to `holder`, so deleting the
// holder removes them all. The slider ends at 98, leaving 6 points above the button.
SliderPopup::SliderPopup(QWidget* holder, const QString& identifier, double maximum, const QString& buttonImage)
    : QObject(holder),
      view_(new PopBaseView(holder)),
      slider_(new CustomSlider(identifier, 0, maximum, view_)),
      button_(new ImageButton(buttonImage, view_)) {
    view_->setGeometry(0, 0, kWidth, kHeight);
    view_->setDelegate(this);
    // Centred across the pop-up.
    slider_->setGeometry((kWidth - kSliderWidth) / 2, 8, kSliderWidth, 90);
    button_->setGeometry((kWidth - 20) / 2, 104, 20, 20);
}

void SliderPopup::mouseExitForPopView() {
    if (host_) host_->mouseExitForPopVC();
}

}  // namespace mm::app
