#pragma once
// Removes the ticked entries of a review, one after another on a job of its own, through the deletion
// executor (ordinary removal, then the administrator's after one consent). An entry with another file
// system mounted inside it fails before anything in it is touched. Each outcome, then the end, is
// delivered to the receiver on the main queue, in order.
#include <functional>
#include <vector>

#include "core/common/Dispatch.h"
#include "core/common/Job.h"
#include "core/removal/AsMDeleteExecutor.h"
#include "core/uninstall/AMAppItem.h"

namespace mm {

class RelatedFilesRemoval final : private AsMDeleteExecutorDelegate {
  public:
    using Outcome = std::function<void(const AMAppItemRef& item, bool removed)>;

    RelatedFilesRemoval();
    // Stops after the entry being removed and waits for it.
    ~RelatedFilesRemoval() override;
    RelatedFilesRemoval(const RelatedFilesRemoval&) = delete;
    RelatedFilesRemoval& operator=(const RelatedFilesRemoval&) = delete;

    // Starts removing `items` (a removal still running is stopped first).
    void executeDelete(std::vector<AMAppItemRef> items, const dispatch::Receiver& receiver, Outcome outcome,
                       dispatch::Task end);
    // The entries not started yet are left alone.
    void requestStop() { job_.requestStop(); }
    bool running() const { return job_.running(); }
    void join() { job_.join(); }

  private:
    void deleteRelatedFile(const AsMDeleteItemRef& item) override;
    void deleteRelatedFileFail(const AsMDeleteItemRef& item) override;
    void deliver(const AsMDeleteItemRef& item, bool removed);

    AsMDeleteExecutor deleteExecutor_;
    dispatch::Receiver::Token receiver_;
    Outcome outcome_;
    Job job_;  // last: stopped and joined before the executor and the callbacks go
};

}  // namespace mm
