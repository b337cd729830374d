#include <iostream>

#include "tools/open/Open.h"

int main(int argc, char** argv) {
    return mm::open::runOpen(std::vector<std::string>(argv + 1, argv + argc), std::cerr);
}
