/*
 * Drives setMasterVolume, getMasterVolume and defaultOutputDeviceID in two ways: against a fake
 * output that records the properties set on it, and against a PulseAudio daemon started just for
 * the test. The fake tests compare the recorded list whole, so order counts: the volume goes
 * first, the unmute second. The daemon tests read the level and the mute back through the
 * platform's own output, and skip themselves when no daemon comes up. There the server has to be
 * built before the output is used, because its constructor sets PULSE_SERVER for the process.
 */
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <fstream>

#include "core/monitor/ToolProcess.h"
#include "core/monitor/VolumeControl.h"
#include "platform/fake/FakeAudioOutput.h"
#include "platform/linux/HostPlatform.h"
#include "support/TempFolder.h"

namespace mm {
namespace {

using platform::AudioProperty;

TEST(VolumeTest, SettingMutesBelowAThousandthSetsAndUnmutesAboveAndIgnoresValuesOutsideTheRange) {
    struct Case {
        const char* what;
        double value;
        // In the order they must arrive; an empty list means the device must not be touched at
        // all.
        std::vector<std::pair<AudioProperty, float>> sets;
    };
    const Case cases[] = {
        {"0 mutes", 0.0, {{AudioProperty::Mute, 1.0f}}},
        {"0.001 sets and unmutes", 0.001, {{AudioProperty::Volume, 0.001f}, {AudioProperty::Mute, 0.0f}}},
        {"1 sets and unmutes", 1.0, {{AudioProperty::Volume, 1.0f}, {AudioProperty::Mute, 0.0f}}},
        {"1.5 does nothing", 1.5, {}},
        {"below 0 does nothing", -0.2, {}},
    };
    for (const Case& c : cases) {
        // A new fake for each case, so sets holds the calls of this value alone.
        platform::ScopedFakeAudioOutput output;
        setMasterVolume(c.value);
        EXPECT_EQ(output->sets, c.sets) << c.what;
    }
}

TEST(VolumeTest, ADeviceWithoutTheControlOrWithoutADeviceIsLeftAlone) {
    platform::ScopedFakeAudioOutput output;
    output->settable.erase(AudioProperty::Mute);
    setMasterVolume(0);  // muting asked of a device that cannot
    setMasterVolume(0.4);  // the volume goes, the unmute cannot
    EXPECT_EQ(output->sets, (std::vector<std::pair<AudioProperty, float>>{{AudioProperty::Volume, 0.4f}}));
    // From here the device refuses a volume but can mute again, so 0.7 leaves no volume entry and
    // the unmute is the newest one.
    output->refuses[AudioProperty::Volume] = true;
    output->settable[AudioProperty::Mute] = true;
    setMasterVolume(0.7);  // a refused volume still unmutes
    EXPECT_EQ(output->sets.back(), (std::pair<AudioProperty, float>{AudioProperty::Mute, 0.0f}));
    EXPECT_FLOAT_EQ(getMasterVolume(), 0.4);
    output->values[AudioProperty::Volume] = 1.7f;
    EXPECT_EQ(getMasterVolume(), 0);  // outside 0…1
    output->device = 0;
    EXPECT_EQ(defaultOutputDeviceID(), 0u);
    EXPECT_EQ(getMasterVolume(), 0);
    setMasterVolume(0.5);
    // Two entries in the whole test: the volume 0.4 and the unmute after the refused 0.7. With
    // device 0 the last call adds none.
    EXPECT_EQ(output->sets.size(), 2u);
}

// A sound server of the test's own with one null sink; skipped where it cannot start.
class PrivateSoundServer {
  public:
    // An empty reason_ means the daemon runs and PULSE_SERVER names its socket; tests must look at
    // it first. The early returns leave pid_ at 0, so the destructor signals nobody.
    explicit PrivateSoundServer(bool withSink) {
        const auto server = programOnPath("pulseaudio");
        if (!server) {
            reason_ = "pulseaudio is not installed";
            return;
        }
        const std::string socket = folder_ / "native";
        // "-n" skips the default startup script, so the modules named here are the only ones asked
        // for and a server without a sink is possible.
        std::vector<std::string> args = {"-n", "--daemonize=yes", "--use-pid-file=yes", "--exit-idle-time=-1",
                                         "--disable-shm=yes", "--log-target=stderr",
                                         "-L", "module-native-protocol-unix socket=" + socket + " auth-anonymous=1"};
        if (withSink) args.insert(args.end(), {"-L", "module-null-sink sink_name=mm_test_sink"});
        // The daemon keeps its state in the test's folder, never in the real home.
        ::setenv("HOME", folder_.path().c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", folder_.folder("run").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", folder_.folder("config").c_str(), 1);
        ::setenv("PULSE_CLIENTCONFIG", folder_.write("client.conf", "").c_str(), 1);
        // The parent of a daemonizing server ends once the server is ready (or has failed).
        if (!runToolOutput(*server, args, true)) {
            reason_ = "pulseaudio could not be started";
            return;
        }
        // The daemon has forked away from the process started above, so its number has to come
        // from its own file under XDG_RUNTIME_DIR.
        std::ifstream pidFile(folder_ / "run/pulse/pid");
        if (!(pidFile >> pid_)) {
            reason_ = "pulseaudio did not start (it may refuse this environment)";
            return;
        }
        ::setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);
    }
    ~PrivateSoundServer() {
        // The guard matters: kill with 0 would signal the test's whole process group.
        if (pid_ > 0) ::kill(pid_, SIGTERM);
        ::unsetenv("PULSE_SERVER");
    }
    const std::string& reason() const { return reason_; }

  private:
    // Tries three fixed folders in this order and takes the first executable hit; the PATH
    // variable is not read.
    static std::optional<std::string> programOnPath(const std::string& name) {
        for (const char* folder : {"/usr/bin", "/bin", "/usr/local/bin"}) {
            const std::string path = std::string(folder) + "/" + name;
            if (::access(path.c_str(), X_OK) == 0) return path;
        }
        return std::nullopt;
    }
    testing::TempFolder folder_;
    pid_t pid_ = 0;
    std::string reason_;
};

TEST(SoundServerVolumeTest, TheDefaultSinksVolumeAndMuteFollowTheFunctions) {
    PrivateSoundServer server(true);
    if (!server.reason().empty()) GTEST_SKIP() << server.reason();
    platform::setAudioOutput(platform::makeAudioOutput());
    auto& output = platform::audioOutput();
    const uint32_t device = defaultOutputDeviceID();
    ASSERT_NE(device, 0u);
    setMasterVolume(0.25);
    EXPECT_NEAR(getMasterVolume(), 0.25, 0.001);
    EXPECT_EQ(output.getProperty(device, AudioProperty::Mute), 0.0f);
    setMasterVolume(0);
    EXPECT_EQ(output.getProperty(device, AudioProperty::Mute), 1.0f);
    EXPECT_NEAR(getMasterVolume(), 0.25, 0.001);  // muting keeps the level
    setMasterVolume(0.001);
    // A tighter tolerance than above: with 0.001 a level of 0 would pass too.
    EXPECT_NEAR(getMasterVolume(), 0.001, 0.0005);
    EXPECT_EQ(output.getProperty(device, AudioProperty::Mute), 0.0f);
    setMasterVolume(1.5);
    EXPECT_NEAR(getMasterVolume(), 0.001, 0.0005);
    platform::setAudioOutput(nullptr);
}

TEST(SoundServerVolumeTest, AServerWithoutSinksOrNoServerMeansNoDevice) {
    {
        PrivateSoundServer server(false);
        if (!server.reason().empty()) GTEST_SKIP() << server.reason();
        platform::setAudioOutput(platform::makeAudioOutput());
        EXPECT_EQ(defaultOutputDeviceID(), 0u);
        EXPECT_EQ(getMasterVolume(), 0);
    }
    testing::TempFolder nowhere;
    ::setenv("PULSE_SERVER", ("unix:" + (nowhere / "none")).c_str(), 1);
    // The output made for the first server is still installed, so this also covers one whose
    // server has gone.
    EXPECT_EQ(defaultOutputDeviceID(), 0u);
    setMasterVolume(0.5);  // nothing to set, nothing breaks
    ::unsetenv("PULSE_SERVER");
    platform::setAudioOutput(nullptr);
}

}  // namespace
}  // namespace mm
