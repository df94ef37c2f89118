#pragma once
// RecordingAudioDevice: the headless runtime's sound card. It plays nothing and writes down
// everything it is asked to do, so tests and the autoplay can check which sounds a scene
// made: "the drop sound played at pitch 1.05 and was heard".
//
// Contract: one entry per start, stop and parameter change, in call order, stamped with the
// frame and game time of the moment. A start is `heard` when the global audio pause was
// clear at that moment. Entries are kept until `clear()`, up to `capacity()` of them: past
// that the oldest go first and are counted in `dropped()`, so a long run (the autoplay plays
// for hours) keeps its memory flat while a test, which hears far fewer, sees everything.
// Main thread only.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioDevice.h"

namespace platform {

class Time;

struct AudioLogEntry {
    enum class Kind { Play, Stop, Change };
    Kind kind = Kind::Play;
    std::uint64_t frame = 0;
    double time = 0.0;
    std::uint64_t voiceId = 0;
    std::string objectName;
    std::string clipName;
    float pitch = 1.f;
    float volume = 1.f;
    bool loop = false;
    /// Play entries: the pause was clear when it started.
    bool heard = false;
    /// Stop entries only.
    AudioStopReason reason = AudioStopReason::Stopped;
};

class RecordingAudioDevice final : public AudioDevice {
public:
    explicit RecordingAudioDevice(const Time& clock);

    void start(const AudioVoiceStart& voice) override;
    void stop(std::uint64_t voiceId, AudioStopReason reason) override;
    void changeParameters(std::uint64_t voiceId, float pitch, float volume, bool loop) override;
    void setPaused(bool paused) override { muted = paused; }
    void update(float) override { ++updates; }

    /// Entries kept by default: hours of sound for a test, a few minutes of the autoplay's.
    static constexpr std::size_t defaultCapacity = 16384;

    const std::deque<AudioLogEntry>& entries() const { return log; }
    /// Keeps at most `entries` entries from now on (at least 1), dropping the oldest.
    void setCapacity(std::size_t entries);
    std::size_t capacity() const { return limit; }
    /// Entries let go because the log was full, since construction.
    std::uint64_t dropped() const { return droppedCount; }
    /// The play entries, optionally only those of one clip.
    std::vector<AudioLogEntry> plays(std::string_view clipName = {}) const;
    std::vector<AudioLogEntry> stops(std::string_view clipName = {}) const;
    /// The latest play of that clip (of any clip when empty).
    std::optional<AudioLogEntry> lastPlay(std::string_view clipName = {}) const;
    /// Voices started and not yet stopped.
    std::size_t soundingCount() const { return sounding.size(); }
    bool paused() const { return muted; }
    std::uint64_t updateCount() const { return updates; }
    void clear() { log.clear(); }

private:
    std::vector<AudioLogEntry> select(AudioLogEntry::Kind kind, std::string_view clipName) const;
    AudioLogEntry stamped(AudioLogEntry::Kind kind, std::uint64_t voiceId) const;
    void record(AudioLogEntry entry);

    const Time& time;
    std::deque<AudioLogEntry> log;
    std::size_t limit = defaultCapacity;
    std::uint64_t droppedCount = 0;
    std::unordered_map<std::uint64_t, AudioLogEntry> sounding; // voice -> its play entry
    std::uint64_t updates = 0;
    bool muted = false;
};

} // namespace platform
