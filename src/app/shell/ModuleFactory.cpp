#include "app/shell/ModuleFactory.h"

#include "app/shell/PlaceholderViewController.h"

namespace mm::app {

std::unique_ptr<ViewDelegate> createModuleController(int index) {
    switch (index) {
        // A module with a screen of its own returns it here; the others are placeholders.
        case 0: return std::make_unique<PlaceholderViewController>(0);
        case 1: return std::make_unique<PlaceholderViewController>(1);
        case 2: return std::make_unique<PlaceholderViewController>(2);
        case 3: return std::make_unique<PlaceholderViewController>(3);
        case 4: return std::make_unique<PlaceholderViewController>(4);
        case 5: return std::make_unique<PlaceholderViewController>(5);
        case 6: return std::make_unique<PlaceholderViewController>(6);
        case 7: return std::make_unique<PlaceholderViewController>(7);
        case 8: return std::make_unique<PlaceholderViewController>(8);
        case 9: return std::make_unique<PlaceholderViewController>(9);
        default: return nullptr;
    }
}

}  // namespace mm::app
