#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"

#include <memory>

namespace platform::audio {

// One audio source: a slot in the mixer held for the object's lifetime, with the operations the
// game's audio source component passes through. Frame loop only; see Mixer for the rules of each
// operation. The mixer must outlive the source.
class AudioSourceCore {
public:
    explicit AudioSourceCore(Mixer& mixer);
    ~AudioSourceCore();
    AudioSourceCore(const AudioSourceCore&) = delete;
    AudioSourceCore& operator=(const AudioSourceCore&) = delete;

    void SetClip(std::shared_ptr<const AudioClip> clip) { mixer_.SetClip(id_, std::move(clip)); }
    const std::shared_ptr<const AudioClip>& Clip() const { return mixer_.Clip(id_); }
    void SetVolume(float volume) { mixer_.SetVolume(id_, volume); }
    float Volume() const { return mixer_.Volume(id_); }
    void SetMute(bool mute) { mixer_.SetMuted(id_, mute); }
    bool Mute() const { return mixer_.Muted(id_); }
    void SetLoop(bool loop) { mixer_.SetLooping(id_, loop); }
    bool Loop() const { return mixer_.Looping(id_); }
    void SetTempo(float tempo) { mixer_.SetTempo(id_, tempo); }

    void Play() { mixer_.Play(id_); }
    void Stop() { mixer_.Stop(id_); }
    void Pause() { mixer_.Pause(id_); }
    void UnPause() { mixer_.UnPause(id_); }
    bool IsPlaying() const { return mixer_.IsPlaying(id_); }

    // Playback time of the source's own clip in seconds, from the mixer's sample position.
    double TimeSeconds() const { return mixer_.TimeSeconds(id_); }
    void SetTimeSeconds(double seconds) { mixer_.SetTimeSeconds(id_, seconds); }
    // Length of the current clip in seconds; 0 without one.
    double ClipLengthSeconds() const;

    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f) {
        mixer_.PlayOneShot(id_, std::move(clip), volumeScale);
    }

    SourceId Id() const { return id_; }

private:
    Mixer& mixer_;
    SourceId id_;
};

}  // namespace platform::audio
