#pragma once
// Disk first aid: the disk tool verifies or repairs "/Volumes/<name>/" and its output is read as it
// comes, chunk by chunk, each chunk moving the progress on (five percent a chunk, at most 99 until
// the tool ends, then 100). The run is a job owned by its FirstAid object; chunks and the end are
// delivered to the receiver given, on the main queue.
#include <functional>
#include <string>

#include "core/common/Dispatch.h"
#include "core/common/Job.h"

namespace mm {

// The bar for chunk counter `v`: 101 (the tool ended) shows 100, anything else 5 × v, at most 99.
double firstAidProgress(int v);
// A chunk as text: valid UTF-8 as it is, every byte that is not shown as U+FFFD.
std::string firstAidChunkText(const std::string& bytes);

struct FirstAidEvents {
    std::function<void(const std::string& text)> changeShowOutPut;
    std::function<void(double percent)> setProgressValue;
    // The tool's verdict: whether it succeeded, and the last error line it wrote ("" when none).
    std::function<void(bool succeeded, const std::string& error)> finished;
};

class FirstAid {
  public:
    FirstAid() = default;
    ~FirstAid() { job_.stop(); }

    // Starts "diskutil verifyvolume|repairvolume /Volumes/<volumeName>/". A running run is stopped first.
    void start(bool repair, const std::string& volumeName, const dispatch::Receiver& receiver, FirstAidEvents events);
    bool running() const { return job_.running(); }
    void waitUntilDone() { job_.join(); }

    // Where chunks and the end go (start does this; tests that feed chunks themselves too).
    void attach(const dispatch::Receiver& receiver, FirstAidEvents events);
    // One read of the tool's output; an empty one ends reading. Answers the counter now.
    int readCompleted(const std::string& bytes);
    // The tool ended.
    void EUTerminated();

  private:
    FirstAidEvents events_;
    dispatch::Receiver::Token receiver_;
    int chunkCounter_ = 0;  // touched only by the job's thread, or by tests feeding chunks
    Job job_;
};

}  // namespace mm
