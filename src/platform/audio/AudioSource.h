#pragma once

#include <memory>
#include <optional>

#include "platform/Component.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSourceCore.h"
#include "platform/audio/MixerBridge.h"

namespace platform {

namespace audio {
class AudioSystem;
namespace detail {
void ReleaseSourcesOf(AudioSystem& system);
}
}  // namespace audio

using AudioClipPtr = std::shared_ptr<const audio::AudioClip>;

// A sound source on a game object: one clip of its own plus overlapping one-shots, played
// through the process's current audio::AudioSystem (the one opened last). With none open, it
// plays through a silent system of its own kind that follows the engine's frame time, so
// headless runs and tests hear nothing but get exact playback positions.
//
// The fields are read whenever an operation runs and once per frame after the per-frame
// updates, so a field set anywhere in a frame reaches the mixer before the frame's audio is
// advanced. Queries (IsPlaying, IsPaused, Time) are asked many times a frame and take only a
// new `clip`, which stops and rewinds the source's own voice.
//
// Enabling and disabling follow common engines: a source that stops being active and enabled
// stops (its one-shots too), and Play or PlayOneShot on an inactive or disabled source is
// ignored with a warning. With playOnAwake set the source plays when it first becomes active
// (in the first-activations phase, so a scene builder may set the field after adding the
// source) and again each time it is enabled after that. Destroying the source stops everything
// it plays. A source whose object stands in a pause (ProcessMode) holds its playing clip and
// its one-shots and goes on when the object runs again. Frame loop only.
class AudioSource : public Component {
public:
    AudioSource() = default;
    // Settings only: the copy plays nothing until told to.
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    AudioClipPtr clip;
    float volume = 1.0f;  // 0..1
    bool mute = false;    // keeps the position moving, so muted vocals stay locked to the music
    bool loop = false;
    bool playOnAwake = false;
    // How fast the clip plays, pitch kept (0.5..2); sources at one tempo stay locked together.
    // 1 plays it untouched. See audio::Mixer::SetTempo.
    float tempo = 1.0f;

    // Plays `clip` from its start, restarting it if it plays, and lifts a pause.
    void Play();
    // Stops the clip and the one-shots and rewinds the clip to its start.
    void Stop();
    // Holds the clip and the one-shots where they are until UnPause, Play or Stop.
    void Pause();
    void UnPause();
    // Plays `oneShot` once over whatever plays, at volume x volumeScale (0..1); one-shots overlap.
    void PlayOneShot(AudioClipPtr oneShot, float volumeScale = 1.0f);

    // True while the source's own clip plays and is not paused (one-shots do not count).
    bool IsPlaying() const;
    bool IsPaused() const;
    // Playback position of `clip` in seconds, from the mixer's sample position; it stands at
    // the clip's length once a clip without loop has ended.
    double Time() const;
    // Moves the clip to `seconds` (clamped to the clip); a playing clip plays on from there.
    void SetTime(double seconds);
    // Whether HeardPosition can answer: the sound plays on a device whose callbacks are timed
    // on the engine clock. Headless runs (and a device beside the manual clock) cannot tell.
    bool TellsHeardPosition() const;
    // Where the device had got to in `clip` at its latest callback before this frame: the frame
    // of the clip the speaker played at an engine-clock instant. Empty without such a device,
    // or when that callback did not play this clip (not started yet, paused, stopped, ended).
    std::optional<audio::HeardPosition> HeardPosition() const;

protected:
    void OnFirstActive() override;
    void OnEnable() override;
    void OnDisable() override;
    // After the per-frame updates: pushes the fields to the mixer.
    void OnLateFrame() override;
    void OnDestroy() override;
    void OnPause() override;
    void OnResume() override;

private:
    friend void audio::detail::ReleaseSourcesOf(audio::AudioSystem& system);

    // The core on the system sources play through now, made or moved there if needed, with the
    // fields pushed.
    audio::AudioSourceCore& Core() const;
    // The same for queries: only a new clip is pushed, as it changes what they answer.
    const audio::AudioSourceCore& QueryCore() const;
    void Push() const;
    void Release() const;
    bool CanPlay(const char* what) const;

    mutable std::unique_ptr<audio::AudioSourceCore> core_;
    mutable audio::AudioSystem* system_ = nullptr;
    // What the mixer was last given, so an unchanged clip is not set again (that would rewind).
    mutable AudioClipPtr pushedClip_;
    bool firstActiveDone_ = false;
    bool heldByPause_ = false;
};

}  // namespace platform
