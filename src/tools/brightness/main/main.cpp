#include "tools/brightness/BrightnessTool.h"

int main(int argc, char** argv) {
    return mm::brightness::brightnessMain(std::vector<std::string>(argv + 1, argv + argc));
}
