#include "app/shell/PlaceholderViewController.h"

namespace mm::app {

PlaceholderViewController::PlaceholderViewController(int index) : index_(index), view_(new QLabel) {
    view_->setAlignment(Qt::AlignCenter);
}

PlaceholderViewController::~PlaceholderViewController() {
    if (!view_->parent()) delete view_;
}

}  // namespace mm::app
