/*
 * Builds the surroundings of a shell test: a private resources folder, the launch sequence and a
 * factory that keeps track of the modules it makes.
 */
#include "app/shell/ShellFixture.h"

#include <stdlib.h>
#include <unistd.h>

#include <fstream>

#include "platform/Resources.h"

namespace mm::app::testing {

ResourcesCopy::ResourcesCopy() {
    const std::string& folder_ = temp_.path();
    const std::string built = MM_BIN_DIR "/resources";
    std::ifstream in(built + "/StringMessage.plist", std::ios::binary);
    // Copied, so that a write to it stays in the temporary folder; the pictures below are only
    // linked to the built ones.
    std::ofstream(folder_ + "/StringMessage.plist", std::ios::binary) << in.rdbuf();
    EXPECT_EQ(symlink((built + "/images").c_str(), (folder_ + "/images").c_str()), 0);
    platform::setResourcesFolderOverride(folder_);
}

ResourcesCopy::~ResourcesCopy() {
    platform::setResourcesFolderOverride("");
}

std::unique_ptr<AppDelegate> ShellTest::launch(ModuleControllerFactory factory) {
    auto app = std::make_unique<AppDelegate>(std::move(factory));
    // The window is built before launching finishes, and tests get the application only after both
    // steps.
    app->awakeFromNib();
    app->applicationDidFinishLaunching();
    return app;
}

ModuleControllerFactory ShellTest::testModules() {
    return [this](int index) {
        auto module = std::make_unique<TestModule>(index);
        // A plain pointer for the tests; the caller owns the module. A later launch overwrites the
        // entry, and the factory must not outlive the fixture it captures.
        modules.at(index) = module.get();
        return module;
    };
}

}  // namespace mm::app::testing
