#pragma once
// The run script's screenshot mode: shows every module in turn the way a click on its row would,
// saves a picture of the whole main window for each ("module-N.png") and quits.
#include <QObject>
#include <QString>

namespace mm::app {

class AppDelegate;

class ScreenshotTour : public QObject {
    Q_OBJECT
  public:
    ScreenshotTour(AppDelegate& app, QString folder, QObject* parent = nullptr);
    void start();

  private:
    void showNext();

    AppDelegate& app_;
    QString folder_;
    int next_ = 0;
};

}  // namespace mm::app
