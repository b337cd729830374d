#pragma once
// The about window: product name, version, introduction and rights notice, and a button that opens
// the product page. Made anew for each request and run modally.
#include "app/toolkit/ModalWindow.h"

namespace mm::app {

class TCPreferenceWindowController final : public ModalWindow {
    Q_OBJECT
  public:
    explicit TCPreferenceWindowController(QWidget* parent = nullptr);

    void aboutButtonAction();
};

}  // namespace mm::app
