/*
 * Keeps no state of its own; consent and locking stay with the shared remover each call goes to.
 */
#include "core/removal/FastCleanFileNode.h"

#include "core/removal/EuAuthorization.h"

namespace mm {

FastCleanFileNode& FastCleanFileNode::shareInstall() {
    static FastCleanFileNode instance;
    return instance;
}

bool FastCleanFileNode::removeFile(const std::string& path, const std::string& beneath) {
    RemoveOptions ordinary;
    // When empty or not containing the item, links in its parent path are followed as usual.
    ordinary.beneath = beneath;
    return EuAuthorization::shareEuAuthorization().synFastRemovePath(path, ordinary);
}

}  // namespace mm
