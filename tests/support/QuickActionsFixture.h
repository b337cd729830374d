#pragma once
// The quick actions' world for a test: a home folder, the resources (the product information file and
// the two tools the switches start), and fakes for the commands, the appearance, Bluetooth and the idle
// inhibit. The fake commands answer each shell line from `outputs`; a command with an entry in `effects`
// changes the world when it runs (a command without one has failed).
#include <sys/stat.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "core/common/ProductInfo.h"
#include "core/common/PropertyList.h"
#include "core/quickactions/SwitchCommands.h"
#include "platform/Resources.h"
#include "platform/fake/FakeBluetooth.h"
#include "platform/fake/FakeEnvironment.h"
#include "platform/fake/FakeInhibit.h"
#include "platform/fake/FakeUserDefaults.h"
#include "support/TempFolder.h"

namespace mm::testing {

using Argv = std::vector<std::string>;

inline Argv sh(const std::string& line) {
    return {"/bin/bash", "-c", line};
}

struct QuickActionsWorld;

class FakeSwitchCommands final : public SwitchCommands {
  public:
    explicit FakeSwitchCommands(QuickActionsWorld& world) : world_(world) {}
    CommandResult run(const Argv& argv) override;

  private:
    QuickActionsWorld& world_;
};

struct QuickActionsWorld {
    QuickActionsWorld() {
        env->homeFolder = home.path();
        resources.write("StringMessage.plist", plist::toXml(plist::Value(plist::Dictionary{})));
        for (const char* tool : {"nightshift-helper", "blueutil"}) {
            resources.write(tool, "");
            ::chmod((resources / tool).c_str(), 0755);
        }
        platform::setResourcesFolderOverride(resources.path());
        setSwitchCommands(std::make_shared<FakeSwitchCommands>(*this));
        platform::setBluetoothPower(bluetooth);
        platform::setIdleInhibitor(inhibitor);
    }
    ~QuickActionsWorld() {
        setSwitchCommands(nullptr);
        platform::setBluetoothPower(nullptr);
        platform::setIdleInhibitor(nullptr);
        platform::setResourcesFolderOverride("");
    }

    std::string tool(const char* name) const { return resources / name; }
    std::vector<Argv> commands() {
        std::lock_guard guard(lock);
        return ran;
    }
    void setOutput(const std::string& line, std::string output) {
        std::lock_guard guard(lock);
        outputs[line] = std::move(output);
    }
    // The do-not-disturb preference file, as the Mac's tool names it by path.
    void writeDoNotDisturb(const plist::Dictionary& preferences) {
        home.write("Library/Preferences/ByHost/com.apple.notificationcenterui.plist",
                   plist::toXml(plist::Value(preferences)));
    }

    TempFolder home;
    TempFolder resources;
    platform::ScopedFakeEnvironment env;
    platform::ScopedFakeUserDefaults appearance;
    std::shared_ptr<platform::FakeBluetoothPower> bluetooth = std::make_shared<platform::FakeBluetoothPower>();
    std::shared_ptr<platform::FakeIdleInhibitor> inhibitor = std::make_shared<platform::FakeIdleInhibitor>();

    std::mutex lock;
    std::vector<Argv> ran;
    std::map<std::string, std::string> outputs;  // shell line → its output
    // The last argument of a command (the shell line, the script, the tool's argument) → what it does.
    std::map<std::string, std::function<void(QuickActionsWorld&)>> effects;
};

inline CommandResult FakeSwitchCommands::run(const Argv& argv) {
    std::function<void(QuickActionsWorld&)> effect;
    CommandResult result;
    {
        std::lock_guard guard(world_.lock);
        world_.ran.push_back(argv);
        const std::string& last = argv.back();
        if (auto found = world_.outputs.find(last); found != world_.outputs.end()) result.output = found->second;
        if (auto found = world_.effects.find(last); found != world_.effects.end()) effect = found->second;
    }
    result.exitStatus = effect ? 0 : 1;
    if (effect) effect(world_);
    return result;
}

}  // namespace mm::testing
