/*
 * Keeps ticks consistent in both directions: a browser's tick is copied down to its items, and an
 * item's tick recomputes its browser's state.
 */
#include "core/browser/BrowserSelection.h"

namespace mm {

void selectBrowser(BrowerObj& browser) {
    browser.isSelect = browser.isSelect == 1 ? 0 : 1;
    for (const auto& item : browser.chrArr) item->isSelect = browser.isSelect;
}

void selectItem(BrowerObj& item) {
    item.isSelect = item.isSelect == 1 ? 0 : 1;
    if (item.parObj) item.parObj->isSelect = browserStateFor(*item.parObj);
}

int browserStateFor(const BrowerObj& browser) {
    size_t ticked = 0;
    for (const auto& item : browser.chrArr) ticked += item->isSelect != 0 ? 1 : 0;
    // Tested first so that a browser without items shows 0; otherwise 0 == 0 would read as all
    // ticked.
    if (ticked == 0) return 0;
    return ticked == browser.chrArr.size() ? 1 : 2;
}

bool canClean(const std::vector<BrowerObjRef>& browserArr) {
    for (const auto& browser : browserArr) {
        if (browser->isSelect != 0) return true;
    }
    return false;
}

}  // namespace mm
