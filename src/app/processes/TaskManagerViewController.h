#pragma once
// Module 1, the process manager: the running applications with a tick box each, force-quit of the ticked
// ones, and the CPU, memory and disk-temperature figures above the list (every 3 and every 60 seconds).
#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/toolkit/ViewDelegate.h"
#include "core/common/Dispatch.h"
#include "core/common/Job.h"
#include "core/disks/SmartAttribute.h"
#include "core/monitor/SSCpuMonitor.h"
#include "core/monitor/SSMemoryMonitor.h"
#include "core/processes/RunningApplications.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace mm::app {
class CheckBoxCell;
}

namespace mm::app {

class TaskManagerViewController : public QObject, public ViewDelegate {
    Q_OBJECT
  public:
    // Starts collecting and sampling at once; the timers run for the screen's life.
    TaskManagerViewController();
    ~TaskManagerViewController() override;

    QWidget* getView() override { return root_; }
    int getViewID() const override { return 1; }
    bool isCanClick() const override { return true; }

    void getAllProcess();
    void refButtonAction();
    void closeButtonAction();
    void changeCloseButtonState(int row);
    void setAllSelectOrNoSelect();
    void changeSelectAllButton();
    void updateSysStat();
    void changeCpuAndMemory();
    void checkApp();
    void setiTemperature();

    // How the force quit starts "/bin/kill" (tests record it) and how the disk temperature is read: the
    // SMART figures of "disk0" (the disk that holds "/") by default, the reader made on the first call;
    // nullopt leaves the label as it is.
    mm::CommandRun runCommand = mm::runAndWait;
    std::function<std::optional<int>()> readTemperature;

    const std::vector<TaskManagerInfoRef>& allApplications() const { return allApplications_; }
    int selectAllButSt() const { return selectAllButSt_; }
    QTableWidget* tableView() const { return table_; }
    CheckBoxCell* headerBox() const { return headerBox_; }
    QPushButton* quitButton() const { return quitButton_; }
    QLabel* cpuLabel() const { return cpuLabel_; }
    QLabel* memoryLabel() const { return memoryLabel_; }
    QLabel* temperatureLabel() const { return temperatureLabel_; }
    QLabel* messageLabel() const { return messageLabel_; }

  private:
    void buildView();
    void collect(bool onlyWhenCountChanged);
    void reloadData();
    void repeatEvery(dispatch::Duration interval, void (TaskManagerViewController::*tick)());
    void quitEnded(std::vector<std::pair<TaskManagerInfoRef, mm::QuitOutcome>> outcomes);
    static void showPercent(QLabel* label, double percent);

    QWidget* root_ = nullptr;
    QTableWidget* table_ = nullptr;
    CheckBoxCell* headerBox_ = nullptr;
    QPushButton* quitButton_ = nullptr;
    QPushButton* refreshButton_ = nullptr;
    QLabel* cpuLabel_ = nullptr;
    QLabel* memoryLabel_ = nullptr;
    QLabel* temperatureLabel_ = nullptr;
    QLabel* messageLabel_ = nullptr;

    std::vector<TaskManagerInfoRef> allApplications_;
    int selectAllButSt_ = 0;
    SSCpuMonitor cpuMonitor_;
    SSMemoryMonitor memoryMonitor_;
    uint32_t cpuCount_ = 0;
    SSMemoryInfo memoryInfo_;
    std::unique_ptr<mm::CSMARTAttribute> smartAttribute_;
    bool collecting_ = false;
    dispatch::Receiver receiver_;
    Job collect_;
    Job sample_;
    Job quit_;
};

}  // namespace mm::app
