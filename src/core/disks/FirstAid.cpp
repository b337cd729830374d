/*
 * Runs diskutil's verify or repair in a job and turns its output into text, progress and a final
 * verdict. start sets the callbacks and counter through attach; the job's thread then calls
 * readCompleted for each chunk, EUTerminated when the tool is done, and posts finished last.
 * Callbacks are copied into each block sent to the main queue, so the block does not read the
 * object's fields when it runs.
 */
#include "core/disks/FirstAid.h"

#include <algorithm>
#include <memory>

#include "core/removal/ToolSearchPath.h"
#include "platform/Programs.h"

namespace mm {

namespace {

// Length in bytes of the valid UTF-8 character at `i`, or 0 when there is none; `i` must be below
// s.size().
size_t validSequenceLength(const std::string& s, size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    size_t length = 0;
    unsigned min = 0;
    if (c < 0x80) return 1;
    if ((c >> 5) == 0x6)
        length = 2, min = 0x80;
    else if ((c >> 4) == 0xE)
        length = 3, min = 0x800;
    else if ((c >> 3) == 0x1E)
        length = 4, min = 0x10000;
    else
        return 0;
    if (i + length > s.size()) return 0;
    // Strips the length marker from the lead byte: for three bytes the mask is 0xFF >> 4 = 0x0F,
    // leaving four payload bits. Each continuation byte then adds six.
    unsigned code = c & (0xFF >> (length + 1));
    for (size_t k = 1; k < length; ++k) {
        const unsigned char t = static_cast<unsigned char>(s[i + k]);
        if ((t >> 6) != 0x2) return 0;
        code = (code << 6) | (t & 0x3F);
    }
    // Well-formed bits can still be invalid: C0 80 decodes to 0, below the two-byte minimum 0x80.
    // Values past U+10FFFF and the surrogates D800 to DFFF are refused too.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) return 0;
    return length;
}

// The last line of `output` that the tool wrote about a failure ("diskutil: ...").
std::string lastErrorLine(const std::string& output) {
    std::string last;
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        // The prefix is 10 characters without a newline, so a match lies wholly within this line
        // and end - start - 10 cannot go below zero. Later matches overwrite earlier ones.
        if (output.compare(start, 10, "diskutil: ") == 0) last = output.substr(start + 10, end - start - 10);
        start = end + 1;
    }
    return last;
}

}  // namespace

double firstAidProgress(int v) {
    if (v == 101) return 100;
    // Chunk 3 gives 15 and chunk 19 gives 95; chunk 20 would give 100 and is held at 99.
    return std::min(5.0 * v, 99.0);
}

std::string firstAidChunkText(const std::string& bytes) {
    std::string text;
    for (size_t i = 0; i < bytes.size();) {
        const size_t length = validSequenceLength(bytes, i);
        if (length == 0) {
            // Only one byte is skipped before decoding resumes, so E6 97 41 becomes two
            // replacement characters followed by "A".
            text += "\xEF\xBF\xBD";
            ++i;
        } else {
            text.append(bytes, i, length);
            i += length;
        }
    }
    return text;
}

// Must be called before the job starts, because the job's thread reads these fields without a
// lock.
void FirstAid::attach(const dispatch::Receiver& receiver, FirstAidEvents events) {
    events_ = std::move(events);
    receiver_ = receiver.token();
    chunkCounter_ = 0;
}

int FirstAid::readCompleted(const std::string& bytes) {
    ++chunkCounter_;
    if (bytes.empty()) return chunkCounter_;
    // The block gets this chunk's number by value; by the time the main queue runs it,
    // chunkCounter_ may have moved on.
    const int counter = chunkCounter_;
    const std::string text = firstAidChunkText(bytes);
    dispatch::main(receiver_, [events = events_, text, counter] {
        if (events.changeShowOutPut) events.changeShowOutPut(text);
        if (events.setProgressValue) events.setProgressValue(firstAidProgress(counter));
    });
    return counter;
}

void FirstAid::EUTerminated() {
    dispatch::main(receiver_, [events = events_] {
        if (events.setProgressValue) events.setProgressValue(firstAidProgress(101));
    });
}

void FirstAid::start(bool repair, const std::string& volumeName, const dispatch::Receiver& receiver,
                     FirstAidEvents events) {
    // The old run is stopped before attach replaces the callbacks and counter that its thread
    // uses.
    job_.stop();
    attach(receiver, std::move(events));
    const std::string path = "/Volumes/" + volumeName + "/";
    const char* verb = repair ? "repairvolume" : "verifyvolume";
    job_.start([this, path, verb](std::stop_token stop) {
        const auto program = findTool("diskutil");
        if (!program) {
            // A missing tool still fills the bar and reports finished, so the receiver gets an end
            // to the run.
            EUTerminated();
            dispatch::main(receiver_, [events = events_] {
                if (events.finished) events.finished(false, "diskutil was not found");
            });
            return;
        }
        platform::ProgramLaunch launch;
        launch.file = *program;
        launch.arguments = {"diskutil", verb, path};
        launch.searchPath = toolSearchPath();
        // Error output is joined to the normal output, so lastErrorLine can find the tool's
        // messages in result->output.
        launch.errors = platform::ErrorTarget::WithOutput;
        // Quitting the application (the job's stop) ends the tool; its output then ends too.
        const auto result = platform::programs().run(
            launch, stop, [this](std::string_view chunk) { readCompleted(std::string(chunk)); });
        if (result) readCompleted({});  // the end of the output
        const std::string output = result ? result->output : std::string();
        const bool succeeded = result && result->exitStatus == 0;
        // Posted ahead of finished, and also when the launch gave no result, so the bar is told
        // 100 before the verdict is sent.
        EUTerminated();
        dispatch::main(receiver_, [events = events_, succeeded, error = lastErrorLine(output)] {
            if (events.finished) events.finished(succeeded, error);
        });
    });
}

}  // namespace mm
