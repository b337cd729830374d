/*
 * Lays out a fixed-size frameless dialog by hand, the title bar above and the body filling the
 * rest, and runs it in a nested event loop until closeWindow().
 */
#include "app/toolkit/ModalWindow.h"

#include <QGuiApplication>
#include <QScreen>

#include "app/toolkit/TitleBar.h"
#include "app/toolkit/WindowMover.h"

namespace mm::app {

ModalWindow::ModalWindow(const QString& titleImage, int titleBarHeight, QSize size, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      titleBar_(new TitleBar(titleImage, titleBarHeight, this)),
      body_(new QWidget(this)) {
    setFixedSize(size);
    setModal(true);
    setAutoFillBackground(true);
    QPalette light = palette();
    light.setColor(QPalette::Window, Qt::white);
    setPalette(light);
    new WindowMover(this);  // by the title bar or the background
    titleBar_->setGeometry(0, 0, size.width(), titleBarHeight);
    body_->setGeometry(0, titleBarHeight, size.width(), size.height() - titleBarHeight);
    connect(titleBar_, &TitleBar::closeClicked, this, &ModalWindow::closeWindow);
}

void ModalWindow::runModal() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Centre minus half the window gives the top left corner: on a 1920x1040 area at 0,0 a
        // 620x440 window lands at 650,300.
        move(screen->availableGeometry().center() - rect().center());
    }
    exec();
}

void ModalWindow::closeWindow() {
    // The result is Accepted however the window was closed through here, so it tells nothing about
    // the user's choice.
    done(QDialog::Accepted);
}

}  // namespace mm::app
