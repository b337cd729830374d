#pragma once
// The ticks of the catalogue: a browser's box says whether none, all or some of its items are ticked.
#include <vector>

#include "core/browser/BrowerObj.h"

namespace mm {

// A browser's new state: all when it was none or some, none when it was all; its items follow.
void selectBrowser(BrowerObj& browser);
// An item toggles; its browser becomes 1 when every item is ticked, 2 when some are, 0 when none is.
void selectItem(BrowerObj& item);
// What a browser's box shows for its items' ticks.
int browserStateFor(const BrowerObj& browser);
// Whether some browser has something ticked (the clean button is enabled exactly then).
bool canClean(const std::vector<BrowerObjRef>& browserArr);

}  // namespace mm
