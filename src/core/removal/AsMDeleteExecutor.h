#pragma once
// Removes a list of items on a job of its own and reports each one to a delegate, in list order.
// Holds its own administrator consent, asked for at most once per executor (until one is obtained).
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/common/Dispatch.h"
#include "core/common/Job.h"
#include "platform/AdminAuthority.h"

namespace mm {

// What the executor removes: anything that answers a path.
class AsMDeleteItem {
  public:
    virtual ~AsMDeleteItem() = default;
    virtual std::string path() const = 0;
};
using AsMDeleteItemRef = std::shared_ptr<const AsMDeleteItem>;

// Callbacks arrive on the executor's job, exactly one per item removed or failed; the delegate moves them to
// the main queue.
class AsMDeleteExecutorDelegate {
  public:
    virtual ~AsMDeleteExecutorDelegate() = default;
    virtual void deleteRelatedFile(const AsMDeleteItemRef& item) { (void)item; }
    virtual void deleteRelatedFileFail(const AsMDeleteItemRef& item) { (void)item; }
};

class AsMDeleteExecutor {
  public:
    AsMDeleteExecutor() = default;
    // Stops after the item being removed and waits for it; items not started yet are left alone. Releases
    // the consent.
    ~AsMDeleteExecutor();
    AsMDeleteExecutor(const AsMDeleteExecutor&) = delete;
    AsMDeleteExecutor& operator=(const AsMDeleteExecutor&) = delete;

    // Not owned; must outlive the executor's work.
    void setDelegate(AsMDeleteExecutorDelegate* delegate);
    // Copies the list and removes its items one after another in the background; returns at once.
    // A call made while a list is still being removed waits for that list first.
    void executeDelete(std::vector<AsMDeleteItemRef> items);
    // The same, with `onEnd` delivered to `receiver` on the main queue once the list is done or stopped.
    void executeDelete(std::vector<AsMDeleteItemRef> items, const dispatch::Receiver& receiver,
                       dispatch::Task onEnd);
    // The items not started yet are left alone (and not reported); does not wait.
    void requestStop() { job_.requestStop(); }
    // Waits until the current list has been reported item by item (or stopped).
    void waitUntilDone() { job_.join(); }

    // Removes one item (ordinary, then as administrator) and reports it; yes when it is gone.
    bool removeTrahFile(const AsMDeleteItemRef& item);
    bool allocAuthorization();
    bool freeAuthorization();
    bool authDeleteAtPath(const std::string& path);

  private:
    Job::Body removal(std::vector<AsMDeleteItemRef> items);

    std::atomic<AsMDeleteExecutorDelegate*> _delegate{nullptr};
    std::mutex authLock_;
    std::unique_ptr<platform::AdminSession> authorizationRef;
    Job job_;  // last: stopped and joined before the consent and the delegate go
};

}  // namespace mm
