#pragma once
// The notice shown when the user's Safari folder cannot be written: Safari is skipped this time. Besides
// its OK button it offers the product's help page on how to grant the access.
#include "app/toolkit/ModalWindow.h"

class QPushButton;

namespace mm::app {

class SafariAccessNotice : public ModalWindow {
    Q_OBJECT
  public:
    explicit SafariAccessNotice(QWidget* parent = nullptr);

    // Opens the help page (kept in the product information file) and closes the notice.
    void learnMoreButtonAction();

    QPushButton* okButton() const { return okButton_; }
    QPushButton* learnMoreButton() const { return learnMoreButton_; }

  private:
    QPushButton* okButton_;
    QPushButton* learnMoreButton_;
};

}  // namespace mm::app
