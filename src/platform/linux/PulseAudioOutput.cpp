// The sound output on this host: the sound server's default sink through the PulseAudio client
// library, opened when first used. Each call makes its own short connection (the server named by
// PULSE_SERVER, else the session's), so calls from any thread never share state. A device number is the
// sink's index + 1, because 0 means "no device".
#include <pulse/pulseaudio.h>

#include <cmath>
#include <optional>
#include <string>

#include "platform/AudioOutput.h"
#include "platform/linux/SharedLibrary.h"

namespace mm::platform {

namespace {

// The client library's functions that we call, loaded when the sound output is first used.
struct PulseFunctions {
    // decltype takes only the type from the header, so naming the functions here does not make the
    // program link against the library.
    decltype(&::pa_context_connect) context_connect = nullptr;
    decltype(&::pa_context_disconnect) context_disconnect = nullptr;
    decltype(&::pa_context_get_server_info) context_get_server_info = nullptr;
    decltype(&::pa_context_get_sink_info_by_index) context_get_sink_info_by_index = nullptr;
    decltype(&::pa_context_get_sink_info_by_name) context_get_sink_info_by_name = nullptr;
    decltype(&::pa_context_get_state) context_get_state = nullptr;
    decltype(&::pa_context_new) context_new = nullptr;
    decltype(&::pa_context_set_sink_mute_by_index) context_set_sink_mute_by_index = nullptr;
    decltype(&::pa_context_set_sink_volume_by_index) context_set_sink_volume_by_index = nullptr;
    decltype(&::pa_context_unref) context_unref = nullptr;
    decltype(&::pa_cvolume_avg) cvolume_avg = nullptr;
    decltype(&::pa_cvolume_set) cvolume_set = nullptr;
    decltype(&::pa_cvolume_valid) cvolume_valid = nullptr;
    decltype(&::pa_mainloop_free) mainloop_free = nullptr;
    decltype(&::pa_mainloop_get_api) mainloop_get_api = nullptr;
    decltype(&::pa_mainloop_iterate) mainloop_iterate = nullptr;
    decltype(&::pa_mainloop_new) mainloop_new = nullptr;
    decltype(&::pa_operation_get_state) operation_get_state = nullptr;
    decltype(&::pa_operation_unref) operation_unref = nullptr;
};

// Member order matters: library must be open and functions must exist before complete's
// initializer binds one into the other.
struct LoadedPulse {
    host::SharedLibrary library{"libpulse.so.0", "the sound output is not reachable"};
    PulseFunctions functions;
    // The chain stops at the first name that does not bind and leaves the later pointers null, so
    // the table may be used only when complete is true.
    bool complete =
        library.bind(functions.context_connect, "pa_context_connect") &&
        library.bind(functions.context_disconnect, "pa_context_disconnect") &&
        library.bind(functions.context_get_server_info, "pa_context_get_server_info") &&
        library.bind(functions.context_get_sink_info_by_index, "pa_context_get_sink_info_by_index") &&
        library.bind(functions.context_get_sink_info_by_name, "pa_context_get_sink_info_by_name") &&
        library.bind(functions.context_get_state, "pa_context_get_state") &&
        library.bind(functions.context_new, "pa_context_new") &&
        library.bind(functions.context_set_sink_mute_by_index, "pa_context_set_sink_mute_by_index") &&
        library.bind(functions.context_set_sink_volume_by_index, "pa_context_set_sink_volume_by_index") &&
        library.bind(functions.context_unref, "pa_context_unref") &&
        library.bind(functions.cvolume_avg, "pa_cvolume_avg") &&
        library.bind(functions.cvolume_set, "pa_cvolume_set") &&
        library.bind(functions.cvolume_valid, "pa_cvolume_valid") &&
        library.bind(functions.mainloop_free, "pa_mainloop_free") &&
        library.bind(functions.mainloop_get_api, "pa_mainloop_get_api") &&
        library.bind(functions.mainloop_iterate, "pa_mainloop_iterate") &&
        library.bind(functions.mainloop_new, "pa_mainloop_new") &&
        library.bind(functions.operation_get_state, "pa_operation_get_state") &&
        library.bind(functions.operation_unref, "pa_operation_unref");
};

// Null when the library (or one of its functions) is missing: then there is no output device.
const PulseFunctions* pulse() {
    // Initialized once, even when several threads arrive together. A failed load is kept too, so a
    // library installed later is not noticed until the program restarts.
    static const LoadedPulse loaded;
    return loaded.complete ? &loaded.functions : nullptr;
}

// The library's sink record is valid only during its callback, so the needed values are copied
// out.
struct SinkFacts {
    uint32_t index = PA_INVALID_INDEX;
    pa_cvolume volume{};
    bool muted = false;
};

// A sink query calls this with the record and then once more with eol set; a failed query comes
// with a negative eol and no record. Both leave the optional as it was, so an unknown sink stays
// empty.
void onSink(pa_context*, const pa_sink_info* info, int eol, void* data) {
    if (eol || !info) return;
    *static_cast<std::optional<SinkFacts>*>(data) = SinkFacts{info->index, info->volume, info->mute != 0};
}

// Without a default sink the name stays unset, which callers read as no device.
void onServer(pa_context*, const pa_server_info* info, void* data) {
    if (info && info->default_sink_name && *info->default_sink_name)
        *static_cast<std::optional<std::string>*>(data) = info->default_sink_name;
}

void onSuccess(pa_context*, int success, void* data) {
    *static_cast<bool*>(data) = success != 0;
}

// One connection with its own main loop, driven by the calling thread. The requests may be used
// only after ready() has answered true, since a failed setup can leave context_ null.
class PulseSession {
  public:
    PulseSession() {
        if (!pulse() || !(loop_ = pulse()->mainloop_new())) return;
        context_ = pulse()->context_new(pulse()->mainloop_get_api(loop_), "mac-manager");
        // The null server name selects the library's default server, and the flag keeps a mere
        // query from starting a sound server that is not running.
        if (!context_ || pulse()->context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            return;
        // Connecting goes through several states, and they advance only while the loop runs. Each
        // pass blocks for events, and a failed or terminated context ends the wait with ready_
        // still false.
        for (;;) {
            const pa_context_state_t state = pulse()->context_get_state(context_);
            if (state == PA_CONTEXT_READY) {
                ready_ = true;
                return;
            }
            if (!PA_CONTEXT_IS_GOOD(state) || pulse()->mainloop_iterate(loop_, 1, nullptr) < 0) return;
        }
    }
    // Also cleans up after a setup that stopped halfway. The context goes first because it works
    // through the loop's API.
    ~PulseSession() {
        if (context_) {
            pulse()->context_disconnect(context_);
            pulse()->context_unref(context_);
        }
        if (loop_) pulse()->mainloop_free(loop_);
    }
    PulseSession(const PulseSession&) = delete;
    PulseSession& operator=(const PulseSession&) = delete;

    bool ready() const { return ready_; }

    std::optional<std::string> defaultSinkName() {
        std::optional<std::string> name;
        // The callback writes into the local name while wait runs the loop, so the local must
        // outlive the wait.
        if (!wait(pulse()->context_get_server_info(context_, onServer, &name))) return std::nullopt;
        return name;
    }
    std::optional<SinkFacts> sinkNamed(const std::string& name) {
        std::optional<SinkFacts> facts;
        if (!wait(pulse()->context_get_sink_info_by_name(context_, name.c_str(), onSink, &facts)))
            return std::nullopt;
        return facts;
    }
    std::optional<SinkFacts> sinkAt(uint32_t index) {
        std::optional<SinkFacts> facts;
        if (!wait(pulse()->context_get_sink_info_by_index(context_, index, onSink, &facts)))
            return std::nullopt;
        return facts;
    }
    bool setVolume(uint32_t index, const pa_cvolume& volume) {
        bool ok = false;
        // Two conditions: wait tells that the exchange finished, ok that the server accepted the
        // change.
        return wait(pulse()->context_set_sink_volume_by_index(context_, index, &volume, onSuccess, &ok)) &&
               ok;
    }
    bool setMute(uint32_t index, bool mute) {
        bool ok = false;
        return wait(pulse()->context_set_sink_mute_by_index(context_, index, mute, onSuccess, &ok)) && ok;
    }

  private:
    // Runs the loop until `operation` is done; false when the connection broke meanwhile.
    bool wait(pa_operation* operation) {
        // The library returns no operation when the request could not be made at all.
        if (!operation) return false;
        bool ok = true;
        while (pulse()->operation_get_state(operation) == PA_OPERATION_RUNNING) {
            // Blocks until something happens on the connection. The context is checked as well,
            // because a lost server need not make the iteration itself fail.
            if (pulse()->mainloop_iterate(loop_, 1, nullptr) < 0 ||
                !PA_CONTEXT_IS_GOOD(pulse()->context_get_state(context_))) {
                ok = false;
                break;
            }
        }
        // Reached on success and failure alike, since the reference belongs to this side in both
        // cases.
        pulse()->operation_unref(operation);
        return ok;
    }

    pa_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    bool ready_ = false;
};

class PulseAudioOutput final : public AudioOutput {
  public:
    // Two round trips, as the server tells its default sink by name and the number comes from the
    // sink itself. Sink 0 is returned as 1; the invalid index is tested first because adding 1
    // would wrap it to 0.
    uint32_t defaultOutputDevice() override {
        PulseSession session;
        if (!session.ready()) return 0;
        const auto name = session.defaultSinkName();
        const auto sink = name ? session.sinkNamed(*name) : std::nullopt;
        return sink && sink->index != PA_INVALID_INDEX ? sink->index + 1 : 0;
    }
    // The property makes no difference: a sink that can be looked up has both volume and mute.
    // Each question costs a connection of its own.
    bool hasProperty(uint32_t device, AudioProperty) override { return facts(device).has_value(); }
    // A sink's volume and mute can always be set: the server scales in software where the hardware cannot.
    bool isSettable(uint32_t device, AudioProperty) override { return facts(device).has_value(); }

    std::optional<float> getProperty(uint32_t device, AudioProperty property) override {
        const auto sink = facts(device);
        if (!sink) return std::nullopt;
        // Mute travels as a float: 1 for muted, 0 for not. The same convention holds in
        // setProperty, where a value other than 0 mutes.
        if (property == AudioProperty::Mute) return sink->muted ? 1.0f : 0.0f;
        if (!pulse()->cvolume_valid(&sink->volume)) return std::nullopt;
        // Averages the channels and scales so that PA_VOLUME_NORM is 1.0: an average of half the
        // norm gives 0.5. An amplified sink reads above 1.0. pulse() cannot be null here, because
        // facts would have found no sink.
        return float(double(pulse()->cvolume_avg(&sink->volume)) / double(PA_VOLUME_NORM));
    }

    bool setProperty(uint32_t device, AudioProperty property, float value) override {
        if (device == 0) return false;
        PulseSession session;
        if (!session.ready()) return false;
        // Mute needs no lookup first; for a sink that is gone, the server's refusal comes back as
        // false.
        if (property == AudioProperty::Mute) return session.setMute(device - 1, value != 0.0f);
        // The current sink is read over the same connection because the new volume must have its
        // channel count.
        const auto sink = session.sinkAt(device - 1);
        if (!sink || !std::isfinite(value) || value < 0.0f) return false;
        pa_cvolume volume = sink->volume;
        const auto level = static_cast<pa_volume_t>(std::lround(double(value) * double(PA_VOLUME_NORM)));
        // Gives each channel the same level: 0.25 on a stereo sink puts a quarter of
        // PA_VOLUME_NORM on both. A count of 0 is raised to 1, as a volume needs at least one
        // channel.
        pulse()->cvolume_set(&volume, sink->volume.channels ? sink->volume.channels : 1, level);
        return session.setVolume(device - 1, volume);
    }

  private:
    static std::optional<SinkFacts> facts(uint32_t device) {
        // Must come before the subtraction, which would wrap 0 to the invalid index.
        if (device == 0) return std::nullopt;
        PulseSession session;
        if (!session.ready()) return std::nullopt;
        return session.sinkAt(device - 1);
    }
};

}  // namespace

// Creating the object neither loads the library nor connects, so it succeeds on a host without
// sound; the calls then report no device.
std::shared_ptr<AudioOutput> makeAudioOutput() {
    return std::make_shared<PulseAudioOutput>();
}

}  // namespace mm::platform
