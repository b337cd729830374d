/*
 * Feeds records one at a time to the deletion executor from a background job and turns its answers
 * into outcomes on the main queue. executeDelete wraps the records in entries and starts the job;
 * the executor answers through the two delegate methods, which, like the mount check, end in
 * deliver.
 */
#include "core/uninstall/RelatedFilesRemoval.h"

#include "core/common/Log.h"
#include "core/uninstall/MountCheck.h"
#include "core/uninstall/Texts.h"

namespace mm {

namespace {

// What the executor is handed: the entry's path, and the record it stands for.
class RemovalEntry final : public AsMDeleteItem {
  public:
    explicit RemovalEntry(AMAppItemRef item) : item_(std::move(item)), path_(item_->path) {}
    std::string path() const override { return path_; }
    const AMAppItemRef& item() const { return item_; }

  private:
    AMAppItemRef item_;
    // Declared after item_ because it is initialised from it: the constructor's argument has
    // already been moved from by then.
    std::string path_;  // copied on the main thread: the job never reads the record itself
};

}  // namespace

RelatedFilesRemoval::RelatedFilesRemoval() {
    deleteExecutor_.setDelegate(this);
}

RelatedFilesRemoval::~RelatedFilesRemoval() {
    job_.stop();
}

void RelatedFilesRemoval::executeDelete(std::vector<AMAppItemRef> items, const dispatch::Receiver& receiver,
                                        Outcome outcome, dispatch::Task end) {
    // The running job reads receiver_ and outcome_ through deliver, so it has to end before they
    // are replaced.
    job_.stop();
    receiver_ = receiver.token();
    outcome_ = std::move(outcome);
    std::vector<AsMDeleteItemRef> entries;
    for (auto& item : items) entries.push_back(std::make_shared<RemovalEntry>(std::move(item)));
    job_.start(
        [this, entries = std::move(entries)](std::stop_token stop) {
            for (const auto& entry : entries) {
                // Entries skipped here get no outcome; the caller learns of the stop only from the
                // end task.
                if (stop.stop_requested()) return;
                if (crossesMountPoint(entry->path())) {
                    logLine(format(uninstalltexts::kMountInside, entry->path().c_str()));
                    deliver(entry, false);
                    continue;
                }
                deleteExecutor_.removeTrahFile(entry);
            }
        },
        receiver, std::move(end));
}

void RelatedFilesRemoval::deleteRelatedFile(const AsMDeleteItemRef& item) {
    deliver(item, true);
}

void RelatedFilesRemoval::deleteRelatedFileFail(const AsMDeleteItemRef& item) {
    deliver(item, false);
}

void RelatedFilesRemoval::deliver(const AsMDeleteItemRef& entry, bool removed) {
    // The cast holds because executeDelete hands the executor nothing but RemovalEntry objects.
    const auto* removal = static_cast<const RemovalEntry*>(entry.get());
    // The task carries its own copies, so it does not touch this object when it runs.
    dispatch::main(receiver_, [outcome = outcome_, item = removal->item(), removed] {
        if (outcome) outcome(item, removed);
    });
}

}  // namespace mm
