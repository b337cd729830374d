#pragma once
// The eight erase methods the user chooses from, the pass counts kept in the preferences and the option
// word the erase tool is started with.
#include <array>
#include <string>

namespace mm {

struct EraseMethod {
    const char* text;
    int passes;
};

inline constexpr std::array<EraseMethod, 8> kEraseMethods = {{
    {"HMG Infosec Standard 5 (1次)", 1},
    {"NIST 800-88 (1次)", 1},
    {"Velmora Secure Erase (1次)", 1},
    {"Peter Gutmann's algorithm 2 (2次)", 2},
    {"DoD 5220.22-M (3次)", 3},
    {"U.S. Army AR380-19 (3次)", 3},
    {"DoD 5220.22-M ECE (7次)", 7},
    {"Peter Gutmann's algorithm 35 (35次)", 35},
}};

// The pass count of method `index`; 1 for an index outside 0-7.
int passesOfMethod(int index);
// Stores the choice at once: "EraserTimes" (its passes) and "EraserTimesTag" (the index).
void storeEraseMethod(int index);
// The index stored under "EraserTimesTag"; 0 when none (or none of the eight) is stored.
int storedEraseMethodIndex();
// The pass count stored under "EraserTimes"; 1 when it is missing or not above 0.
int getEraserTimes();
// "-fvrz" for 35 passes, "-fmvrz" for 7, "-fEvrz" for 3, "-fsvrz" for anything else and for an SSD.
std::string eraserOptionWord(int passes, bool isSSD);

}  // namespace mm
