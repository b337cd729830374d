/*
 * Holds the file-facts service in one slot; the header's inline helpers ask fileFacts() anew on
 * each call, keeping no reference.
 */
#include "platform/FileFacts.h"

#include "platform/ServiceSlot.h"

namespace mm::platform {

namespace {
constinit ServiceSlot<FileFacts> gSlot("file facts");
}  // namespace

FileFacts& fileFacts() {
    return gSlot.get();
}
void setFileFacts(std::shared_ptr<FileFacts> facts) {
    gSlot.set(std::move(facts));
}
void installHost(std::shared_ptr<FileFacts> (*makeHost)()) {
    gSlot.installHost(makeHost);
}

}  // namespace mm::platform
