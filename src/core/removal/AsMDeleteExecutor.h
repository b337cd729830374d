#pragma once
// Removes a list of items on a background thread and reports each one to a delegate, in list order.
// Holds its own administrator consent, asked for at most once per executor (until one is obtained).
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/AdminAuthority.h"

namespace mm {

// What the executor removes: anything that answers a path.
class AsMDeleteItem {
  public:
    virtual ~AsMDeleteItem() = default;
    virtual std::string path() const = 0;
};
using AsMDeleteItemRef = std::shared_ptr<const AsMDeleteItem>;

// Callbacks arrive on the executor's thread, exactly one per item; the delegate moves to the main queue.
class AsMDeleteExecutorDelegate {
  public:
    virtual ~AsMDeleteExecutorDelegate() = default;
    virtual void deleteRelatedFile(const AsMDeleteItemRef& item) { (void)item; }
    virtual void deleteRelatedFileFail(const AsMDeleteItemRef& item) { (void)item; }
};

class AsMDeleteExecutor {
  public:
    AsMDeleteExecutor() = default;
    // Waits for the item being removed; items not started yet are left alone. Releases the consent.
    ~AsMDeleteExecutor();
    AsMDeleteExecutor(const AsMDeleteExecutor&) = delete;
    AsMDeleteExecutor& operator=(const AsMDeleteExecutor&) = delete;

    // Not owned; must outlive the executor's work.
    void setDelegate(AsMDeleteExecutorDelegate* delegate);
    // Copies the list and removes its items one after another in the background; returns at once.
    // A call made while a list is still being removed waits for that list first.
    void executeDelete(std::vector<AsMDeleteItemRef> items);
    // Waits until the current list has been reported item by item.
    void waitUntilDone();

    // Removes one item (ordinary, then as administrator) and reports it; yes when it is gone.
    bool removeTrahFile(const AsMDeleteItemRef& item);
    bool allocAuthorization();
    bool freeAuthorization();
    bool authDeleteAtPath(const std::string& path);

  private:
    std::vector<AsMDeleteItemRef> trashFiles;
    std::atomic<AsMDeleteExecutorDelegate*> _delegate{nullptr};
    std::atomic<bool> stop_{false};
    std::mutex authLock_;
    std::unique_ptr<platform::AdminSession> authorizationRef;
    std::thread worker_;
};

}  // namespace mm
