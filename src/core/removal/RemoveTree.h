#pragma once
// The one place that removes a file-system tree. Every remover of the system (the shared remover, the
// deletion executor, the large-file finder, the privileged helper) comes here, so that the rules hold
// everywhere: a symbolic link is removed, never followed; no removal goes into another mount (a volume
// mounted inside an item, a bind mount): such an item fails before anything in it is touched; the walk
// is iterative (a very deep tree cannot overflow the stack) and works relative to parent descriptors;
// success means the path is gone.
#include <string>

namespace mm {

struct RemoveOptions {
    // Walk every component of the path from "/" without following a symbolic link (the privileged
    // helper: a user who can change a component must not redirect the removal). Otherwise the
    // components above the item are resolved as usual and only the item and its tree are never followed.
    bool noFollowPath = false;
    // The folder the user chose the item in (absolute, without a trailing slash). It and the folders above
    // it are resolved as usual; no component between it and the item is followed through a link, so a
    // folder swapped for a link after the choice cannot carry the removal out of the chosen tree.
    std::string beneath;
    // With `beneath`: the entry directly inside the chosen folder is resolved as usual too (a search that
    // follows the links it finds at its first level removes what it found through them).
    bool followFirstLevel = false;
    // Give the owner read, write and search rights on folders of the tree that lack them (a read-only
    // tree of the user's own, such as a package cache, can then still be emptied).
    bool makeWritable = true;
};

// Why a removal failed, for a caller choosing what to try next: an item holding another mount is
// refused by every remover, so asking for the administrator's consent would not help.
enum class RemoveFailure { None, OtherMount, Other };

// Removes `path` and everything below it. Answers true when the path no longer exists afterwards (an
// item that was already gone counts as removed); otherwise false with the first failure in `error`.
// The tree is looked through first: a folder in it that cannot be entered, or that is another mount (the
// item itself included), fails the item with nothing removed.
bool removeTree(const std::string& path, std::string* error = nullptr, const RemoveOptions& options = {},
                RemoveFailure* why = nullptr);

// The privileged form: no component of the path followed through a link, no rights changed.
inline bool removeTreeNoFollow(const std::string& path, std::string* error = nullptr) {
    RemoveOptions privileged;
    privileged.noFollowPath = true;
    privileged.makeWritable = false;
    return removeTree(path, error, privileged);
}

// Whether anything (a link included) exists at `path`, links not followed.
bool pathExists(const std::string& path);

// Gives the owner of the item at `path` write rights (and read and search rights on a folder) when it
// lacks them; a link is left alone. Answers false with the reason when that fails.
bool makeDeletable(const std::string& path, std::string* error = nullptr);

}  // namespace mm
