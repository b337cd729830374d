#include "cli/Command.h"

namespace mm::cli {

int runTreeSize(const Arguments&) { return 2; }

}  // namespace mm::cli
