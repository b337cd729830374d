#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel label("VelmoraMac管家");
    label.show();
    return app.exec();
}
