#include "core/removal/EuAuthorization.h"

#include "core/common/Log.h"
#include "core/removal/AdminConsent.h"
#include "core/removal/RemoveTree.h"
#include "core/removal/Texts.h"

namespace mm {

EuAuthorization& EuAuthorization::shareEuAuthorization() {
    static EuAuthorization instance;
    return instance;
}

bool EuAuthorization::allocAuthorization() {
    std::lock_guard guard(lock_);
    return allocLocked();
}

bool EuAuthorization::allocLocked() {
    return holdConsent(authorizationRef, removaltexts::kSharedCopyRightsFailed);
}

bool EuAuthorization::freeAuthorization() {
    std::lock_guard guard(lock_);
    authorizationRef.reset();
    return true;
}

bool EuAuthorization::isValidAuth() const {
    std::lock_guard guard(lock_);
    return authorizationRef && authorizationRef->isAlive();
}

bool EuAuthorization::removeItemAtPath(const std::string& path) {
    return shareEuAuthorization().removePrivileged(path);
}

bool EuAuthorization::removePrivileged(const std::string& path) {
    if (path.empty()) return false;
    std::lock_guard guard(lock_);
    if (!allocLocked()) return false;
    std::string error;
    return authorizationRef->removeItem(path, &error);
}

bool EuAuthorization::synFastRemovePath(const std::string& path, const RemoveOptions& ordinary) {
    std::string error;
    if (!makeDeletable(path, &error)) logDebug(format(removaltexts::kSetDeletableFailed, error.c_str()));
    // An item that is already gone counts as removed here, with no consent asked for it; nor is one
    // asked for an item holding another mount, which no remover takes.
    RemoveFailure why = RemoveFailure::None;
    if (removeTree(path, nullptr, ordinary, &why)) return true;
    if (why == RemoveFailure::OtherMount) return false;
    return removeItemAtPath(path);
}

}  // namespace mm
