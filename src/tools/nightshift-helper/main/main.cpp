#include "tools/nightshift-helper/NightShiftHelper.h"

int main(int argc, char** argv) {
    return mm::nightshift::runNightShiftHelper(argc, argv,
                                               [] { return mm::platform::createBlueLightClient(); });
}
