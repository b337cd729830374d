/*
 * Erases a list of items on a job and reports to the delegate on the main queue. Both public
 * starts meet in begin(), which settles the option word and the tool, then lets the job expand the
 * list if asked and hand it to run(). Each item is either removed directly or given to the erase
 * tool, and its verdict is written into the item itself. The items dealt with travel back through
 * a shared vector, which the end delivery reads once the job's body is over.
 */
#include "core/shredder/RemoveFileAndFolder.h"

#include <unistd.h>

#include <charconv>

#include "core/common/Log.h"
#include "core/removal/RemoveTree.h"
#include "core/shredder/EraseMethods.h"
#include "core/shredder/ErasePermissions.h"
#include "core/shredder/EraserProcess.h"
#include "core/shredder/ShredList.h"
#include "core/shredder/Texts.h"
#include "platform/DirectoryReader.h"
#include "platform/FileFacts.h"
#include "platform/Resources.h"

namespace mm {

namespace {

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A folder that cannot be opened or read counts as not empty, so the runner marks it failed
// instead of removing something it could not look into.
bool isEmptyFolder(const std::string& path) {
    platform::UniqueFd fd = platform::directoryReader().openFolder(path, false);
    platform::Listing listing;
    return fd && platform::directoryReader().readFolder(fd.get(), listing) && listing.entries.empty();
}

// "PATH: pass 3/7 (0xff)" → 3 and 7. The path may hold anything, so the line is read from its end.
bool parsePassLine(std::string_view line, int& pass, int& passes) {
    // The last match counts because the path may contain the same words: "/a: pass 1/2: pass 3/7"
    // gives 3 and 7. The 7 added below is the length of the marker.
    const size_t at = line.rfind(": pass ");
    if (at == std::string_view::npos) return false;
    const char* p = line.data() + at + 7;
    const char* end = line.data() + line.size();
    auto [slash, e1] = std::from_chars(p, end, pass);
    if (e1 != std::errc() || slash == end || *slash != '/') return false;
    auto [rest, e2] = std::from_chars(slash + 1, end, passes);
    // Refusing pass 0 and a pass beyond the total also rules out a total of 0, by which the caller
    // divides.
    return e2 == std::errc() && pass > 0 && passes >= pass;
}

}  // namespace

void RemoveFileAndFolder::benginToTraskWithArr(std::vector<FileObj> items) {
    begin(std::move(items), false);
}

void RemoveFileAndFolder::benginToTraskWithChosen(std::vector<FileObj> chosen) {
    begin(std::move(chosen), true);
}

void RemoveFileAndFolder::begin(std::vector<FileObj> items, bool expand) {
    // The preferences are read here, on the main thread; the job only gets the option word.
    const std::string optionWord = eraserOptionWord(passes_ > 0 ? passes_ : getEraserTimes(), false);
    if (eraserTool_.empty())
        eraserTool_ = platform::resourcePath(shreddertexts::kEraserToolName, "").value_or("");
    // The run's outcome goes from the job to the end delivery, which comes once the job's body is over.
    auto outcome = std::make_shared<std::vector<FileObj>>();
    job_.start(
        [this, items = std::move(items), expand, optionWord, outcome](std::stop_token stop) mutable {
            // The walk and the run share one stop token, so a list cut short by a cancel is never
            // worked on: run() sees the same stop before its first item.
            std::vector<FileObj> list = expand ? buildRunList(items, stop) : std::move(items);
            *outcome = run(std::move(list), optionWord, stop);
        },
        receiver_,
        [this, outcome] {
            if (delegate) delegate->removeObjEnd(*outcome);
        });
}

void RemoveFileAndFolder::isCancel() {
    job_.requestStop();
}

// The answer holds only items that were started. After a cancel the interrupted item comes last
// and the ones behind it are left out.
std::vector<FileObj> RemoveFileAndFolder::run(std::vector<FileObj> items, const std::string& optionWord,
                                              std::stop_token stop) {
    std::vector<FileObj> deleteErrorArr;
    const size_t count = items.size();
    for (size_t idx = 0; idx < count && !stop.stop_requested(); ++idx) {
        // Whole per cent of the items already behind: three items report 0, 33 and 66. A single
        // item reports 30, as the formula would give it only 0.
        const float progress =
            idx == 0 ? (count == 1 ? 30.0f : 0.0f) : static_cast<float>(static_cast<int>(idx * 100 / count));
        // The path is copied into the delivery because the item is moved away below, possibly
        // before the main queue gets to it.
        dispatch::main(receiver_, [this, progress, path = items[idx].url] {
            if (delegate) delegate->removeProgress(progress, path);
        });
        const RunShare share{static_cast<float>(idx) / static_cast<float>(count),
                             1.0f / static_cast<float>(count)};
        runTaskWithPath(items[idx], optionWord, share, stop);
        deleteErrorArr.push_back(std::move(items[idx]));
    }
    // Every item's removal reaches the disk before the run is reported over.
    ::sync();
    return deleteErrorArr;
}

// Runs on the job's thread: the verdict is set at once, while the delegate hears of it later on
// the main queue.
void RemoveFileAndFolder::markFailed(FileObj& item) {
    item.failStr = shreddertexts::kFail;
    dispatch::main(receiver_, [this] {
        if (delegate) delegate->haveFailEraser();
    });
}

void RemoveFileAndFolder::runTaskWithPath(FileObj& item, const std::string& optionWord, RunShare share,
                                          std::stop_token stop) {
    const std::string& path = item.url;
    logDebug(format(shreddertexts::kItemLog, path.c_str()));
    // The entry itself is looked at: a link is never taken for the folder or file it names.
    const auto st = platform::directoryReader().statPath(path, false);
    if (st && st->isFolder()) {
        // In an expanded list a folder comes after everything below it, so it is empty here if all
        // of that was erased, and one item left behind makes it fail. A folder whose name ends in
        // ".app" goes whole through removeTree(), whatever it holds.
        if ((item.isDir && isEmptyFolder(path)) || endsWith(path, ".app")) {
            if (removeTree(path)) {
                item.failStr = shreddertexts::kSuccess;
            } else {
                markFailed(item);
            }
        } else {
            markFailed(item);  // a folder that still holds something is never erased
        }
        return;
    }
    // An empty file needs no overwriting; one that has grown since it was listed does.
    const bool emptyNow = !st || st->kind != platform::EntryKind::File || st->size == 0;
    // Both sizes must agree. A file listed with 10 bytes and empty now still goes to the tool, and
    // so does one listed empty that has content now. An item listed empty that has since vanished
    // counts as removed.
    if (item.size == 0 && emptyNow) {
        if (removeTree(path)) {
            logDebug(format(shreddertexts::kRemovedLog, path.c_str()));
            item.failStr = shreddertexts::kSuccess;
        } else {
            logDebug(format(shreddertexts::kRemoveFailedLog, path.c_str()));
            markFailed(item);
        }
        return;
    }
    // The run's option word was made without regard to the disk, so an item on an SSD gets its own
    // here.
    eraseWithTool(item, item.isSSD ? eraserOptionWord(1, true) : optionWord, share, stop);
}

void RemoveFileAndFolder::eraseWithTool(FileObj& item, const std::string& optionWord, RunShare share,
                                        std::stop_token stop) {
    const std::string& path = item.url;
    // Comes before the checks and the tool, since an immutable file refuses a change of mode,
    // writing and removal alike.
    if (platform::isImmutable(path)) platform::clearImmutable(path);
    // A refusal is only logged; the tool is tried all the same and its result decides.
    // checkPermissions() is not reached, and so changes no mode, when the folder already forbids
    // the removal.
    if (!isDeletableFileAtPath(path) || !checkPermissions(path)) {
        logDebug(format(shreddertexts::kNoPermissionLog, path.c_str()));
    }
    EraserProcess tool;
    // Declared after `tool` so that it is destroyed first and no callback can reach a destroyed
    // tool. If the stop has already been requested, the callback runs right here and start() then
    // refuses to launch.
    std::stop_callback endTool(stop, [&tool] { tool.terminate(); });
    std::string error = eraserTool_.empty() ? "not among the resources" : "";
    if (!error.empty() || !tool.start(eraserTool_, {optionWord, path}, &error)) {
        logLine(format(shreddertexts::kNoToolLog, path.c_str(), error.c_str()));
        markFailed(item);
        return;
    }
    // Blocks until the tool closes its output and exits. For the second of four items, pass 3 of 7
    // reports (0.25 + 0.25 * 3 / 7) * 100, about 35.7.
    const int status = tool.finish([this, share](std::string_view line) {
        int pass = 0;
        int passes = 0;
        // Other output, such as the tool's messages, carries no pass counts and is dropped.
        if (!parsePassLine(line, pass, passes)) return;
        const float progress =
            (share.from + share.span * static_cast<float>(pass) / static_cast<float>(passes)) * 100.0f;
        dispatch::main(receiver_, [this, progress, pass, passes] {
            if (delegate) delegate->removePassProgress(progress, pass, passes);
        });
    });
    // The tool's word alone is not enough: the file must be gone too.
    if (status == 0 && !pathExists(path)) {
        item.failStr = shreddertexts::kSuccess;
    } else {
        markFailed(item);
    }
}

}  // namespace mm
