#pragma once
// The review of a removal, without the widgets: the groups (a bundle and its related entries), which
// entries are ticked and in what order, the tick state and size of each group.
#include <string>
#include <vector>

#include "core/uninstall/AMAppItem.h"

namespace mm {

enum class GroupTick { None, Some, All };

class RelatedFilesSelection {
  public:
    // Every entry is ticked, group by group, except loose matches (another program's, most likely);
    // a bundle itself always starts ticked.
    void setAllRelaltedFiles(std::vector<std::vector<AMAppItemRef>> groups);
    const std::vector<std::vector<AMAppItemRef>>& allRelaltedFiles() const { return groups_; }
    // The ticked entries in the order they were ticked.
    const std::vector<AMAppItemRef>& selectDeletePath() const { return ticked_; }

    bool isTicked(const AMAppItemRef& item) const;
    GroupTick groupTick(size_t group) const;
    // A group's box: all ticked → all unticked; otherwise each unticked entry is ticked (appended).
    void toggleGroup(size_t group);
    void toggleItem(const AMAppItemRef& item);
    bool canUninstall() const { return !ticked_.empty(); }
    // The sum of the entries' sizes (read back from their size texts), as a size text.
    std::string groupSize(size_t group) const;
    // Empties the ticks and the groups (after a removal).
    void clear();

  private:
    std::vector<std::vector<AMAppItemRef>> groups_;
    std::vector<AMAppItemRef> ticked_;
};

}  // namespace mm
