#pragma once
// What the uninstaller's list screen shows, without the widgets: the three groups in scan order, the
// rows shown (search and sort), the ticked bundles of each group, the counts, the header texts and the
// update after a removal. Everything here runs on the main thread.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/uninstall/AMAppItem.h"
#include "core/uninstall/BundleScan.h"

namespace mm {

// The columns that sort, by identifier.
inline constexpr const char* kNameColumn = "appname";
inline constexpr const char* kSizeColumn = "Size";

enum class SortIndicator { None, Ascending, Descending };
enum class HeaderBox { Unselected, HalfChecked, Checked };

// The remove button, the header tick box and the count label, from the ticks and the rows shown.
struct SelectionSummary {
    bool removeEnabled = false;
    HeaderBox headerBox = HeaderBox::Unselected;
    std::string countLabel;
    std::string boldPart;  // the decimal count set in bold ("" when nothing is ticked)
};

class AppList {
  public:
    int appsType() const { return appsType_; }
    bool isScan() const { return isScan_; }
    const std::vector<AMAppItemRef>& source(int group) const { return sources_[group]; }
    const std::vector<AMAppItemRef>& showListArr() const { return showListArr_; }
    const std::vector<AMAppItemRef>& ticked(int group) const { return ticked_[group]; }
    const std::string& headerTitle() const { return headerTitle_; }
    const std::string& searchText() const { return searchText_; }
    // The column that last got a sort indicator ("" before any sort) and the indicator it shows.
    const std::string& sortColumn() const { return aTableColumn_; }
    SortIndicator sortIndicator(const std::string& column) const;

    // The start-up scan: every group emptied, then records arrive group by group.
    void beginScan();
    // A refresh of the shown group: its rows, ticks and records emptied; records arrive again.
    void beginRefresh();
    // A record found by a scan or refresh; shown at once when it belongs to the shown group.
    void addScanned(int group, AMAppItemRef item);
    // The start-up scan is over: the header counts the applications.
    void endScan();
    // A refresh is over (the header and the search text stay as they are).
    void endRefresh();

    // Another group: a search text becomes a single space, the whole group is shown in scan order.
    void segmentClick(int group);
    // A search edit: the rows whose name holds the text, case ignored (the whole group for "").
    void controlTextDidChange(const std::string& text);
    // A click on a column's header; ignored during a scan and for columns that do not sort.
    void didClickTableColumn(const std::string& column);
    // A click on a row's tick box (ignored during a scan).
    void clickButtonAction(size_t row);
    // The header tick box: every shown row ticked clears all; anything else ticks exactly the shown rows.
    void selectAllButtonAction();
    bool isTicked(const AMAppItemRef& item) const;
    SelectionSummary changeSelectAllButtonState() const;

    // The size of a row is measured the first time it is shown: true once per record.
    static bool needsSize(AMAppItem& item);
    // The row of a record among the rows shown, or -1.
    int rowOf(const AMAppItemRef& item) const;

    // After a removal of `bundles` (one row, or the ticked ones): the bundles that are gone leave the
    // shown group's records and ticks; one still on disk keeps its row. A removal of the ticked bundles
    // empties the ticks. The whole group is shown again in scan order, whatever the search text.
    void completeCleanRelatedFiles(const std::vector<AMAppItemRef>& bundles, bool isUninsatllOne,
                                   const std::function<bool(const std::string&)>& stillExists);

  private:
    int appsType_ = kApplications;
    bool isScan_ = false;
    bool isSort_ = false;
    std::string aTableColumn_;
    std::string searchText_;
    std::string headerTitle_;
    std::array<std::vector<AMAppItemRef>, kGroupCount> sources_;  // allApplications, widgetsArr, pluginsArr
    std::array<std::vector<AMAppItemRef>, kGroupCount>
        ticked_;  // uninsatllAppArr, ...Widgts..., ...Plugets...
    std::vector<AMAppItemRef> showListArr_;
};

}  // namespace mm
