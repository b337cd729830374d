#include <iostream>

#include "tools/osascript/Osascript.h"

int main(int argc, char** argv) {
    return mm::osascript::runOsascript(std::vector<std::string>(argv + 1, argv + argc), std::cerr);
}
