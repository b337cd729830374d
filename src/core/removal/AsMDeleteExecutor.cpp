/*
 * Deletes a list of items in a background job, one after another. Each is first removed directly;
 * if that fails for a reason other than another mount, administrator consent is obtained and the
 * removal is tried again through the privileged session. The session is kept for later items under
 * its own lock, and a delegate, when set, hears each outcome.
 */
#include "core/removal/AsMDeleteExecutor.h"

#include "core/common/Log.h"
#include "core/removal/AdminConsent.h"
#include "core/removal/RemoveTree.h"
#include "core/removal/Texts.h"

namespace mm {

AsMDeleteExecutor::~AsMDeleteExecutor() {
    // Stopped first, because the job's body captures `this` and uses the session released next.
    job_.stop();
    freeAuthorization();
}

void AsMDeleteExecutor::setDelegate(AsMDeleteExecutorDelegate* delegate) {
    _delegate = delegate;
}

Job::Body AsMDeleteExecutor::removal(std::vector<AsMDeleteItemRef> items) {
    // The closure owns the list, so the caller's copy need not outlive the call. A stop is noticed
    // between items, not in the middle of one.
    return [this, items = std::move(items)](std::stop_token stop) {
        for (const auto& item : items) {
            if (stop.stop_requested()) return;
            removeTrahFile(item);
        }
    };
}

void AsMDeleteExecutor::executeDelete(std::vector<AsMDeleteItemRef> items) {
    job_.join();  // the list before is finished, not cut short
    job_.start(removal(std::move(items)));
}

void AsMDeleteExecutor::executeDelete(std::vector<AsMDeleteItemRef> items, const dispatch::Receiver& receiver,
                                      dispatch::Task onEnd) {
    job_.join();
    job_.start(removal(std::move(items)), receiver, std::move(onEnd));
}

// A null item or an empty path removes nothing and is reported to the delegate as a failure.
bool AsMDeleteExecutor::removeTrahFile(const AsMDeleteItemRef& item) {
    const std::string path = item ? item->path() : std::string();
    bool removed = false;
    if (!path.empty()) {
        makeDeletable(path);
        RemoveFailure why = RemoveFailure::None;
        removed = removeTree(path, nullptr, {}, &why);
        if (!removed && why == RemoveFailure::OtherMount) {
            // No remover takes an item holding another mount: no consent is asked for it.
        } else if (!removed && !allocAuthorization()) {
            logLine(removaltexts::kAllocAuthorizationFailed);
        } else if (!removed) {
            removed = authDeleteAtPath(path);
            if (!removed) logDebug(format(removaltexts::kCleanByAuthorizationFailed, path.c_str()));
        }
    }
    // Loaded once, so the null check and the call see the same pointer even if setDelegate runs in
    // between.
    if (AsMDeleteExecutorDelegate* delegate = _delegate.load()) {
        if (removed) {
            delegate->deleteRelatedFile(item);
        } else {
            delegate->deleteRelatedFileFail(item);
        }
    }
    return removed;
}

bool AsMDeleteExecutor::allocAuthorization() {
    std::lock_guard guard(authLock_);
    return holdConsent(authorizationRef, removaltexts::kExecutorCopyRightsFailed);
}

bool AsMDeleteExecutor::freeAuthorization() {
    std::lock_guard guard(authLock_);
    authorizationRef.reset();
    return true;
}

bool AsMDeleteExecutor::authDeleteAtPath(const std::string& path) {
    std::lock_guard guard(authLock_);
    // Checked again because the lock was released after allocAuthorization, and freeAuthorization
    // may have dropped the session since.
    if (!authorizationRef || path.empty()) return false;
    std::string error;
    return authorizationRef->removeItem(path, &error);
}

}  // namespace mm
