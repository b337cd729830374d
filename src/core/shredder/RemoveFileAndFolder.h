#pragma once
// The secure erase runner: erases a list of items one after another on a job of its own. A file with
// content is overwritten and removed by the erase tool (one child process per file, started with the
// option word and the path as its two arguments); empty files, emptied folders and application bundles
// are removed directly. Each item gets "Success" only when it is gone afterwards ("Fail" otherwise), and
// the delegate hears of progress, failures and the end on the main queue.
//
//     RemoveFileAndFolder runner_;   // a member of the screen, after its Receiver-bound state
//     runner_.delegate = this;
//     runner_.benginToTraskWithArr(items);   // or benginToTraskWithChosen(entries)
//     ...
//     runner_.isCancel();   // "stop": ends the running tool, then the run ends with one removeObjEnd
#include <atomic>
#include <stop_token>
#include <string>
#include <vector>

#include "core/common/Dispatch.h"
#include "core/common/Job.h"
#include "core/shredder/FileObj.h"

namespace mm {

class RemoveFileAndFolderDelegate {
  public:
    virtual ~RemoveFileAndFolderDelegate() = default;
    // Once, when the run ends (all items done or cancelled): every item dealt with, in order.
    virtual void removeObjEnd(const std::vector<FileObj>& deleteErrorArr) { (void)deleteErrorArr; }
    // At the start of the run and before every further item.
    virtual void removeProgress(float progress, const std::string& path) {
        (void)progress;
        (void)path;
    }
    // Each time an item is marked "Fail".
    virtual void haveFailEraser() {}
    // The tool has finished overwrite pass `pass` of `passes` on the current item; `progress` (0-100)
    // counts the finished passes as a share of the item's part of the run.
    virtual void removePassProgress(float progress, int pass, int passes) {
        (void)progress;
        (void)pass;
        (void)passes;
    }
};

class RemoveFileAndFolder {
  public:
    RemoveFileAndFolder() = default;
    // Stops a run still going (its tool is ended) and waits for it; nothing more is delivered.
    ~RemoveFileAndFolder() = default;
    RemoveFileAndFolder(const RemoveFileAndFolder&) = delete;
    RemoveFileAndFolder& operator=(const RemoveFileAndFolder&) = delete;

    // Starts a run over `items` as they are. Call on the main thread.
    void benginToTraskWithArr(std::vector<FileObj> items);
    // Starts a run over the chosen entries, each chosen folder preceded (on the job) by everything below
    // it, deepest first (buildRunList).
    void benginToTraskWithChosen(std::vector<FileObj> chosen);
    // Cancels the run: no further item is started and the running tool is ended.
    void isCancel();
    bool cancelRequested() const { return job_.stopRequested(); }
    bool running() const { return job_.running(); }

    // The erase tool to start; by default "srm" among the application's resources.
    void setEraserTool(std::string path) { eraserTool_ = std::move(path); }
    // Overwrite passes for the next runs instead of the stored preference (a command line's choice that is
    // not to be kept).
    void setPasses(int passes) { passes_ = passes; }

    RemoveFileAndFolderDelegate* delegate = nullptr;

  private:
    // The part of the whole run one item stands for (fractions of 1), for its pass progress.
    struct RunShare {
        float from;
        float span;
    };

    void begin(std::vector<FileObj> items, bool expand);
    std::vector<FileObj> run(std::vector<FileObj> items, const std::string& optionWord, std::stop_token stop);
    // Handles one item on the job and sets its verdict.
    void runTaskWithPath(FileObj& item, const std::string& optionWord, RunShare share, std::stop_token stop);
    void eraseWithTool(FileObj& item, const std::string& optionWord, RunShare share, std::stop_token stop);
    void markFailed(FileObj& item);

    std::string eraserTool_;
    int passes_ = 0;  // 0: the stored preference
    // Deliveries to the delegate are bound to this runner; the job is declared after it, so the job is
    // stopped and joined before the receiver goes.
    dispatch::Receiver receiver_;
    Job job_;
};

}  // namespace mm
