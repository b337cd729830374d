#include "app/shell/ModuleFactory.h"

#include "app/duplicates/DuplicateViewController.h"
#include "app/junk/FastCleanViewController.h"
#include "app/largefiles/LagFileViewController.h"
#include "app/shell/PlaceholderViewController.h"
#include "app/uninstall/UninstallViewController.h"

namespace mm::app {

std::unique_ptr<ViewDelegate> createModuleController(int index) {
    // One line per module, so that each module's screen replaces only its own line.
    // clang-format off
    switch (index) {
        // A module with a screen of its own returns it here; the others are placeholders.
        case 0: return std::make_unique<FastCleanViewController>();
        case 1: return std::make_unique<PlaceholderViewController>(1);
        case 2: return std::make_unique<uninstall::UninstallViewController>();
        case 3: return std::make_unique<PlaceholderViewController>(3);
        case 4: return std::make_unique<DuplicateViewController>();
        case 5: return std::make_unique<largefiles::LagFileViewController>();
        case 6: return std::make_unique<PlaceholderViewController>(6);
        case 7: return std::make_unique<PlaceholderViewController>(7);
        case 8: return std::make_unique<PlaceholderViewController>(8);
        case 9: return std::make_unique<PlaceholderViewController>(9);
        default: return nullptr;
    }
    // clang-format on
}

}  // namespace mm::app
