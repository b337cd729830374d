#pragma once
// What the two slider pop-ups share: a 32 × 130 background view holding a vertical slider above a
// button, and the host told when the pointer leaves.
#include <QObject>

#include "app/monitor/CustomSlider.h"
#include "app/monitor/PopBaseView.h"
#include "app/toolkit/ImageButton.h"

namespace mm::app {

class PopupHostDelegate {
  public:
    virtual ~PopupHostDelegate() = default;
    virtual void mouseExitForPopVC() = 0;
};

class SliderPopup : public QObject, public PopBaseViewDelegate {
    Q_OBJECT
  public:
    // The view is made inside `holder` and goes with it.
    SliderPopup(QWidget* holder, const QString& identifier, double maximum, const QString& buttonImage);

    PopBaseView* view() const { return view_; }
    CustomSlider* mySoundSlider() const { return slider_; }
    ImageButton* closeSoundButton() const { return button_; }
    void setHostDelegate(PopupHostDelegate* delegate) { host_ = delegate; }

    void mouseExitForPopView() override;

  private:
    PopBaseView* view_;
    CustomSlider* slider_;
    ImageButton* button_;
    PopupHostDelegate* host_ = nullptr;
};

}  // namespace mm::app
