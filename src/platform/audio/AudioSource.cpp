#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/StaticReset.h"
#include "platform/audio/AudioSourceCore.h"
#include "platform/audio/AudioSystem.h"

namespace platform {
namespace {

// Sources that hold a core, and the silent system they fall back on when none is open.
// Never destroyed: it must outlive every source and system, whatever the order of exit.
struct SourceWorld {
    std::vector<AudioSource*> bound;
    std::unique_ptr<audio::AudioSystem> fallback;
    // The fallback advances by the frame time it sees between uses; a new engine (or a clock
    // that went back) starts the count again.
    const void* timeOwner = nullptr;
    double lastSeconds = 0.0;
};

SourceWorld& World() {
    static auto* world = new SourceWorld;
    return *world;
}

const StaticResetRegistration resetFallback{[] { World().fallback.reset(); }};

// Brings the fallback up to the start of the current frame, so its positions follow the
// engine's clock exactly (the manual clock in headless runs) without a per-frame hook.
void CatchUpWithTheClock(SourceWorld& world) {
    Engine* engine = Engine::TryCurrent();
    const void* owner = engine ? static_cast<const void*>(engine) : static_cast<const void*>(&CurrentClock());
    const double now = engine ? engine->TimeSinceStart() : CurrentClock().NowSeconds();
    if (owner != world.timeOwner || now < world.lastSeconds) {
        world.timeOwner = owner;
        world.lastSeconds = now;
        return;
    }
    if (now > world.lastSeconds) {
        world.fallback->AdvanceFrame(now - world.lastSeconds);
        world.lastSeconds = now;
    }
}

audio::AudioSystem& SystemForSources() {
    if (audio::AudioSystem* current = audio::AudioSystem::Current()) return *current;
    SourceWorld& world = World();
    if (!world.fallback) {
        world.fallback = std::make_unique<audio::AudioSystem>([](std::string_view line) { Log::Warning(line); });
        world.timeOwner = nullptr;
    }
    CatchUpWithTheClock(world);
    return *world.fallback;
}

}  // namespace

AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip(other.clip),
      volume(other.volume),
      mute(other.mute),
      loop(other.loop),
      playOnAwake(other.playOnAwake),
      tempo(other.tempo) {}

AudioSource::~AudioSource() { Release(); }

void AudioSource::Release() const {
    if (!core_) return;
    core_.reset();  // frees the mixer slot, stopping the clip and the one-shots
    system_ = nullptr;
    pushedClip_.reset();
    auto& bound = World().bound;
    bound.erase(std::remove(bound.begin(), bound.end(), this), bound.end());
}

audio::AudioSourceCore& AudioSource::Core() const {
    audio::AudioSystem& target = SystemForSources();
    if (core_ && system_ == &target) {
        Push();
        return *core_;
    }
    // First use, or another system was opened since: carry a playing or paused clip over.
    bool carry = false;
    bool paused = false;
    double seconds = 0.0;
    if (core_) {
        paused = system_->GetMixer().IsPaused(core_->Id());
        carry = core_->IsPlaying() || paused;
        seconds = core_->TimeSeconds();
        Release();
    }
    core_ = std::make_unique<audio::AudioSourceCore>(target.GetMixer());
    system_ = &target;
    World().bound.push_back(const_cast<AudioSource*>(this));
    Push();
    if (carry) {
        core_->Play();
        core_->SetTimeSeconds(seconds);
        if (paused) core_->Pause();
    }
    return *core_;
}

const audio::AudioSourceCore& AudioSource::QueryCore() const {
    if (!core_ || system_ != &SystemForSources()) return Core();
    if (pushedClip_ != clip) {
        core_->SetClip(clip);
        pushedClip_ = clip;
    }
    return *core_;
}

void AudioSource::Push() const {
    if (pushedClip_ != clip) {
        core_->SetClip(clip);
        pushedClip_ = clip;
    }
    core_->SetVolume(volume);
    core_->SetMute(mute);
    core_->SetLoop(loop);
    core_->SetTempo(tempo);
}

bool AudioSource::CanPlay(const char* what) const {
    if (IsActiveAndEnabled()) return true;
    Log::Warning(std::string("AudioSource.") + what + " on \"" + gameObject().name +
                 "\" ignored: the source is not active and enabled");
    return false;
}

void AudioSource::Play() {
    if (CanPlay("Play")) Core().Play();
}

void AudioSource::Stop() {
    if (core_) Core().Stop();
}

void AudioSource::Pause() {
    if (core_) Core().Pause();
}

void AudioSource::UnPause() {
    if (core_) Core().UnPause();
}

void AudioSource::OnPause() {
    if (!IsPlaying()) return;
    Pause();
    heldByPause_ = true;
}

void AudioSource::OnResume() {
    if (!heldByPause_) return;
    heldByPause_ = false;
    if (IsPaused()) UnPause();
}

void AudioSource::PlayOneShot(AudioClipPtr oneShot, float volumeScale) {
    if (!oneShot || !CanPlay("PlayOneShot")) return;
    Core().PlayOneShot(std::move(oneShot), volumeScale);
}

bool AudioSource::IsPlaying() const { return core_ && QueryCore().IsPlaying(); }

bool AudioSource::IsPaused() const {
    if (!core_) return false;
    const audio::AudioSourceCore& core = QueryCore();
    return system_->GetMixer().IsPaused(core.Id());
}

double AudioSource::Time() const { return core_ ? QueryCore().TimeSeconds() : 0.0; }

bool AudioSource::TellsHeardPosition() const { return SystemForSources().TellsHeardPositions(); }

std::optional<audio::HeardPosition> AudioSource::HeardPosition() const {
    if (!core_) return std::nullopt;
    const audio::AudioSourceCore& core = QueryCore();
    return system_->Heard(core.Id());
}

void AudioSource::SetTime(double seconds) {
    if (clip) Core().SetTimeSeconds(seconds);
}

void AudioSource::OnFirstActive() {
    firstActiveDone_ = true;
    if (playOnAwake) Play();
}

void AudioSource::OnEnable() {
    if (firstActiveDone_ && playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnLateFrame() {
    if (core_) Core();
}

void AudioSource::OnDestroy() { Release(); }

namespace audio::detail {

void ReleaseSourcesOf(AudioSystem& system) {
    // Copied: Release edits the list.
    const std::vector<AudioSource*> bound = World().bound;
    for (AudioSource* source : bound) {
        if (source->system_ == &system) source->Release();
    }
}

}  // namespace audio::detail
}  // namespace platform
