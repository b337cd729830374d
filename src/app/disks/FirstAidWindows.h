#pragma once
// The small windows around formatting and first aid: the format-end message, the first-aid question
// and the first-aid output window that streams the checker's output.
#include <QString>
#include <QStringList>

#include "app/toolkit/ModalWindow.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace mm::app {
class ProgressBar;
}

namespace mm::app {

class FormatEndVCDelegate {
  public:
    virtual ~FormatEndVCDelegate() = default;
    virtual void formatEndClosed() = 0;  // the screen refreshes its list
};

// "好的" closes it; so does its close button.
class FormatEndViewController : public ModalWindow {
    Q_OBJECT
  public:
    FormatEndViewController(const QString& message, FormatEndVCDelegate* delegate, QWidget* parent = nullptr);
    QString messageText() const;
    void closeWindow(bool);

  private:
    FormatEndVCDelegate* delegate_;
    QLabel* message_;
};

class FristAidVCDelegate {
  public:
    virtual ~FristAidVCDelegate() = default;
    virtual void checkDiskAction() = 0;
    virtual void repairDiskAction() = 0;
};

// "在“…”上运行急救？" with "取消", "验证" and "运行"; both actions close the window first.
class FristAidViewController : public ModalWindow {
    Q_OBJECT
  public:
    explicit FristAidViewController(FristAidVCDelegate* delegate, QWidget* parent = nullptr);
    void changeAidDiskName(const QString& name);
    QString questionText() const;
    void checkButAction();
    void repaireButAction();

  private:
    FristAidVCDelegate* delegate_;
    QLabel* question_;
};

class ShowAidVCDelegate {
  public:
    virtual ~ShowAidVCDelegate() = default;
    virtual void closeShowAidWindow() = 0;
};

// The output, one chunk a row, with a progress bar and "完成", enabled once the checker has ended.
class ShowAidViewControllrt : public ModalWindow {
    Q_OBJECT
  public:
    explicit ShowAidViewControllrt(ShowAidVCDelegate* delegate, QWidget* parent = nullptr);
    void changeShowOutPut(const QString& chunk);
    void setProgressValue(double value);
    void completeButAction();

    const QStringList& allShowStrArr() const { return allShowStrArr_; }
    double progressValue() const;
    bool canComplete() const;
    // A row's height for its text: the text wrapped at 450 points in the 12-point font, at least 20;
    // a height strictly between 30 and 36 becomes 36.
    static int rowHeightFor(const QString& text);

  private:
    ShowAidVCDelegate* delegate_;
    QStringList allShowStrArr_;
    QListWidget* table_;
    ProgressBar* bar_;
    QPushButton* complete_;
};

}  // namespace mm::app
