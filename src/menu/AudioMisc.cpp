/*
 * Plays menu sounds through a single shared audio source, whose volume is first read from the
 * options and can be changed later.
 */
#include "menu/AudioMisc.h"

#include "menu/OptionsV2.h"
#include "platform/Engine.h"
#include "platform/StaticReset.h"
#include "platform/audio/AudioSource.h"

namespace menu {
namespace {
platform::StaticResetRegistration g_reset([] { AudioMisc::Instance.Reset(); });
}

void AudioMisc::OnCreate() {
    // A component that loses the claim returns before looking up its source.
    if (!platform::ClaimFirstInstance(*this, Instance)) return;
    audioSource = gameObject().GetComponent<platform::AudioSource>();
}

void AudioMisc::OnFirstActive() {
    if (audioSource) audioSource->volume = OptionsV2::miscVolume;
}

void AudioMisc::SetVolume(float value) {
    if (audioSource) audioSource->volume = value;
}

void AudioMisc::PlayOneShot(AudioList audioType) {
    // Without a source the request is dropped silently.
    if (!audioSource) return;
    for (const AudioElement& element : audioClips) {
        if (element.audioType == audioType) {
            audioSource->PlayOneShot(element.audioClip);
            return;
        }
    }
}

}  // namespace menu
