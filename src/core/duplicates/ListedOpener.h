#pragma once
// Opens listed files for reading by their full path, put together in a buffer of the opener's own (no
// string per file). A link in a file's place is followed only where the record was reached through one.
//
// Opening by name inside the folder's open descriptor was measured and left: the system's lookup of the
// last name costs about what the whole path's does (the folders above are found at once), and holding
// hundreds of folders open grows the process' descriptor table, each growth waiting for every processor
// while all threads stand (a 10k-file search took 20 % longer).
#include <cstdint>
#include <string>

#include "core/duplicates/Algorithm.h"
#include "core/duplicates/ListedFiles.h"

namespace mm {

class ListedOpener {
  public:
    explicit ListedOpener(const ListedFiles& files) : files_(files) {}

    // Opens the record `index` as content::open does (a regular file only). Logs `failure` with the
    // path when it cannot.
    platform::UniqueFd open(uint32_t index, const char* failure, ReadObserver* observer,
                            uint64_t* length = nullptr);

  private:
    const ListedFiles& files_;
    std::string path_;
};

}  // namespace mm
