/*
 * Plays nothing and logs each start, stop and change of a sound, stamped with the engine's frame
 * and time. Two stores work together: `sounding` holds the voices now playing by id, and `log`
 * holds the bounded history that the queries read.
 */
#include "backends/headless/RecordingAudioDevice.h"

#include "platform/core/Time.h"

namespace platform {

RecordingAudioDevice::RecordingAudioDevice(const Time& clock) : time(clock) {}

// A voice that is not in `sounding` gets an entry with default details and only the stamp filled
// in.
AudioLogEntry RecordingAudioDevice::stamped(AudioLogEntry::Kind kind, std::uint64_t voiceId) const {
    AudioLogEntry e;
    // Stops and changes name the sound they act on, as it was started.
    if (auto it = sounding.find(voiceId); it != sounding.end()) e = it->second;
    e.kind = kind;
    e.frame = time.frameCount();
    e.time = time.timeAsDouble();
    e.voiceId = voiceId;
    return e;
}

// Makes room first by dropping the oldest entries, so the log never grows past `limit`.
void RecordingAudioDevice::record(AudioLogEntry entry) {
    while (log.size() >= limit) {
        log.pop_front();
        ++droppedCount;
    }
    log.push_back(std::move(entry));
}

void RecordingAudioDevice::setCapacity(std::size_t entries) {
    // At least one, since with a limit of zero the loop in `record` would go on popping an empty
    // log.
    limit = entries == 0 ? 1 : entries;
    while (log.size() > limit) {
        log.pop_front();
        ++droppedCount;
    }
}

void RecordingAudioDevice::start(const AudioVoiceStart& voice) {
    AudioLogEntry e = stamped(AudioLogEntry::Kind::Play, voice.voiceId);
    e.objectName = std::string(voice.objectName);
    e.clipName = voice.clip ? voice.clip->name() : std::string();
    e.pitch = voice.pitch;
    e.volume = voice.volume;
    e.loop = voice.loop;
    e.heard = !muted;
    // Copied before the entry is moved into the log, because the move may empty its strings.
    sounding[voice.voiceId] = e;
    record(std::move(e));
}

void RecordingAudioDevice::stop(std::uint64_t voiceId, AudioStopReason reason) {
    AudioLogEntry e = stamped(AudioLogEntry::Kind::Stop, voiceId);
    e.reason = reason;
    e.heard = false;
    // Erased only after `stamped` has read the sound's details from it.
    sounding.erase(voiceId);
    record(std::move(e));
}

void RecordingAudioDevice::changeParameters(std::uint64_t voiceId, float pitch, float volume, bool loop) {
    AudioLogEntry e = stamped(AudioLogEntry::Kind::Change, voiceId);
    e.pitch = pitch;
    e.volume = volume;
    e.loop = loop;
    e.heard = !muted;
    // Keeps the stored voice current, so a later stop reports the latest pitch and volume.
    if (auto it = sounding.find(voiceId); it != sounding.end()) {
        it->second.pitch = pitch;
        it->second.volume = volume;
        it->second.loop = loop;
    }
    record(std::move(e));
}

// Returns copies, oldest first; an empty clip name matches every clip.
std::vector<AudioLogEntry> RecordingAudioDevice::select(AudioLogEntry::Kind kind, std::string_view clipName) const {
    std::vector<AudioLogEntry> out;
    for (const AudioLogEntry& e : log)
        if (e.kind == kind && (clipName.empty() || e.clipName == clipName)) out.push_back(e);
    return out;
}

std::vector<AudioLogEntry> RecordingAudioDevice::plays(std::string_view clipName) const {
    return select(AudioLogEntry::Kind::Play, clipName);
}

std::vector<AudioLogEntry> RecordingAudioDevice::stops(std::string_view clipName) const {
    return select(AudioLogEntry::Kind::Stop, clipName);
}

// Searches from the newest entry back, so the first match is the latest.
std::optional<AudioLogEntry> RecordingAudioDevice::lastPlay(std::string_view clipName) const {
    for (auto it = log.rbegin(); it != log.rend(); ++it)
        if (it->kind == AudioLogEntry::Kind::Play && (clipName.empty() || it->clipName == clipName)) return *it;
    return std::nullopt;
}

} // namespace platform
