/*
 * Lays out a frameless window of fixed size, with a title bar on top and the content area filling
 * the rest. As the size cannot change, the geometry is set once in the constructor. Closing and
 * appearance changes go out as signals, and what follows from them is left to the receivers.
 */
#include "app/shell/MainWindow.h"

#include <QCloseEvent>
#include <QScreen>

#include "app/toolkit/ImageButton.h"
#include "app/toolkit/TitleBar.h"
#include "app/toolkit/WindowMover.h"

namespace mm::app {

namespace {
constexpr int kMenuButtonSize = 14;
constexpr int kMenuButtonRight = 10;
}  // namespace

MainWindow::MainWindow()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      titleBar_(new TitleBar("bg_top", kTitleBarHeight, this)),
      contentView_(new QWidget(this)),
      menuButton_(new ImageButton("title_menu", titleBar_)) {
    setFixedSize(kWidth, kHeight);
    setAutoFillBackground(true);
    QPalette light = palette();
    light.setColor(QPalette::Window, Qt::white);
    setPalette(light);
    new WindowMover(this);  // movable by its background too
    titleBar_->setGeometry(0, 0, kWidth, kTitleBarHeight);
    contentView_->setGeometry(0, kTitleBarHeight, kWidth, kHeight - kTitleBarHeight);
    // Leaves 10 free between the button and the window's right edge.
    menuButton_->setGeometry(kWidth - kMenuButtonRight - kMenuButtonSize,
                             (kTitleBarHeight - kMenuButtonSize) / 2, kMenuButtonSize, kMenuButtonSize);
}

void MainWindow::centerOnScreen() {
    if (const QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        // The available geometry leaves out space the desktop reserves, such as panels.
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // A refused close leaves the window open, so it is not reported.
    if (event->isAccepted()) emit closed();
}

bool MainWindow::event(QEvent* event) {
    // The base class handles the event first, so receivers of the signal run after the widget's
    // own update.
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ThemeChange || event->type() == QEvent::ApplicationPaletteChange) {
        emit appearanceChanged();
    }
    return handled;
}

}  // namespace mm::app
