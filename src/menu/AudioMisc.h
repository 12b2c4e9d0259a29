#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/audio/AudioClip.h"

namespace platform {
class AudioSource;
}

namespace menu {

enum class AudioList { Click = 0, CancelMenu = 1, ConfirmMenu = 2, TextClick = 3 };

struct AudioElement {
    AudioList audioType = AudioList::Click;
    std::shared_ptr<const platform::audio::AudioClip> audioClip;
};

// The persistent player of UI sounds: the first one made lives for the whole game.
class AudioMisc : public platform::Component {
public:
    AudioMisc() = default;
    AudioMisc(const AudioMisc&) = default;

    static inline platform::Ref<AudioMisc> Instance;
    platform::AudioSource* audioSource = nullptr;
    std::vector<AudioElement> audioClips;

    void SetVolume(float value);
    // Plays the first clip of that type as a one-shot; nothing when there is none.
    void PlayOneShot(AudioList audioType);

protected:
    void OnCreate() override;
    void OnFirstActive() override;
};

}  // namespace menu
