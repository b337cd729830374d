#include <cstdio>
#include <iostream>

#include "tools/defaults/Defaults.h"

int main(int argc, char** argv) {
    return mm::defaults::runDefaults(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
