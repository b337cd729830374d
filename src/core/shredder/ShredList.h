#pragma once
// The shredder screen's list without its widgets: entries added from the panel or a drop, their marks
// and the header box, and the outcome of a run.
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

#include "core/shredder/FileObj.h"

namespace mm {

class ShredList {
  public:
    enum class Added {
        Entries,     // the paths were taken (those already listed skipped)
        Ntfs,        // the first path lies on an NTFS volume: nothing was added
        StoppedAtRoot,  // "/" ended the addition; what came before it was added
    };
    // Tells the file-system type of a path (the host's by default; tests tell their own).
    using FileSystemTypeOf = std::function<std::string(const std::string&)>;

    ShredList();
    explicit ShredList(FileSystemTypeOf typeOf);

    // Adds the paths in order (`addFileToArr` for each): "/" ends the addition, a path already in the list
    // is skipped, a path that exists no more is skipped; a folder (not followed through a link) is added
    // as a folder.
    Added addPaths(const std::vector<std::string>& paths);

    const std::vector<FileObj>& valueArr() const { return valueArr_; }
    bool empty() const { return valueArr_.empty(); }
    void clear() { valueArr_.clear(); }

    // A row's check box.
    void toggle(size_t row);
    // The header box: all marked → none marked, otherwise all marked.
    void setAllSelectOrNoSelect();
    // 0 none, 1 some, 2 all marked.
    int returnSelectAllState() const;
    size_t markedCount() const;
    bool canErase() const { return markedCount() > 0; }
    // The marked entries in list order.
    std::vector<FileObj> markedEntries() const;

    // After a run: each marked entry gets "Erased" when its path is gone and "Failed" when it is still
    // there, and leaves the list; unmarked entries stay. Answers the marked entries with their outcomes.
    std::vector<FileObj> finishRun();

  private:
    std::vector<FileObj> valueArr_;
    FileSystemTypeOf typeOf_;
};

// Whether a file-system type is NTFS ("ntfs", "ntfs3", "NTFS").
bool isNtfsType(const std::string& type);

// The items to erase for the chosen entries, in order: a chosen folder (one not named "*.app", and not
// a link) is preceded by everything below it, each folder's entries before the folder, deepest first.
// Links below are items of their own and never followed; folders on another mounted file system are
// items but not entered (the runner reports them failed, nothing in them touched).
std::vector<FileObj> buildRunList(const std::vector<FileObj>& chosen, std::stop_token stop = {});

}  // namespace mm
