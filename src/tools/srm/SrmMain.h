#pragma once
// The erase tool's command line:
//
//     srm [-fvrzsEm] [--] PATH...
//
//   f  no questions: a read-only file of one's own is made writable (the tool never asks anything)
//   v  a line on standard output per pass and per removal
//   r  folders too: everything below a folder first, deepest first
//   z  one more pass of zeros at the end
//   s  one random pass; E  the 3 passes of DoD 5220.22-M; m  the 7 passes of DoD 5220.22-M ECE;
//      none of these: the 35 passes of Peter Gutmann's method
//
// Exit status 0 only when every path was overwritten and removed, 1 when something was not, 64 for a
// command line it does not understand. The environment variable MM_SRM_PASS_COPIES names a folder that
// receives a copy of the file's content after each pass (for tests).
#include <cstdio>

namespace mm::srm {

int runSrm(int argc, char** argv, std::FILE* out, std::FILE* err);

}  // namespace mm::srm
