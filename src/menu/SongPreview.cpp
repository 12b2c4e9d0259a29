/*
 * Plays a looping stretch of the chosen song's music through a small state machine stepped once a
 * frame. Choose begins the load and restarts the settle clock; OnFrame picks up the loaded record
 * and, once the clock has run, BeginPlaying cues the source. The phases then go from fading in to
 * playing to fading out and round again. One gain, fade_, drives the preview's volume and,
 * inverted, that of the menu's music while it gives way.
 */
#include "menu/SongPreview.h"

#include <algorithm>

#include "menu/OptionsV2.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/audio/AudioSource.h"

namespace menu {

// In 100 s of music with a start of 98 and no length, 2 s remain of the wanted 15, under half, so
// the span becomes 85 to 100. In 10 s without a start, 4 to 10 stays, as 6 s is over half of 10.
PreviewSpan PreviewSpanOf(std::optional<double> start, std::optional<double> length, double musicSeconds) {
    const double music = std::max(0.0, musicSeconds);
    PreviewSpan span;
    span.startSeconds = start && *start < music ? *start : 0.4 * music;
    const double wanted = length && *length > 0 ? *length : kDefaultPreviewSeconds;
    span.lengthSeconds = std::min(wanted, music - span.startSeconds);
    // A preview point in the last moments of the music would loop a blip: take the wanted
    // length's worth before the end instead.
    if (span.lengthSeconds < std::min(wanted, music) * 0.5) {
        span.startSeconds = std::max(0.0, music - wanted);
        span.lengthSeconds = music - span.startSeconds;
    }
    return span;
}

void SongPreview::OnCreate() {
    if (!source) source = &gameObject().AddComponent<platform::AudioSource>();
}

void SongPreview::OnDestroy() { Release(); }

bool SongPreview::Playing() const { return phase_ == Phase::FadingIn || phase_ == Phase::Playing || phase_ == Phase::FadingOut; }

void SongPreview::Release() {
    if (load_) load_->Release();
    load_.reset();
}

void SongPreview::Choose(const std::string& assetName) {
    // Choosing the same song again must not restart its load or the settle clock. After a load
    // that gave no result neither pointer is held, so the same name is tried afresh.
    if (assetName == chosen_ && (load_ || record_)) return;
    chosen_ = assetName;
    Release();
    settledSeconds_ = 0;
    if (!assetName.empty()) load_ = platform::assets::Catalogue::Current().LoadAsync<content::SongPreviewRecord>(assetName);
    if (Playing()) {
        if (phase_ != Phase::FadingOut || loopAfterFade_) fadeOutSeconds_ = kSwitchFadeSeconds;
        phase_ = Phase::FadingOut;
        loopAfterFade_ = false;
    } else {
        phase_ = assetName.empty() ? Phase::Idle : Phase::Waiting;
    }
}

void SongPreview::Stop() {
    Choose("");
    // While the preview still sounds, OnFrame finishes the fade, finds no song chosen and goes to
    // Idle itself.
    if (!Playing()) {
        phase_ = Phase::Idle;
        record_.reset();
    }
}

void SongPreview::StopNow() {
    chosen_.clear();
    Release();
    if (source) source->Stop();
    if (source) source->clip = nullptr;
    record_.reset();
    span_.reset();
    phase_ = Phase::Idle;
    fade_ = 0;
    menuMusicHeld_ = false;  // the scene is about to end: its music is not ours to play on
}

void SongPreview::BeginPlaying() {
    span_ = PreviewSpanOf(record_->startSeconds, record_->lengthSeconds, record_->music->LengthSeconds());
    source->clip = record_->music;
    // The source's own loop would repeat the whole music; OnFrame loops the span by seeking back
    // to its start.
    source->loop = false;
    source->volume = 0;
    source->Play();
    source->SetTime(span_->startSeconds);
    fade_ = 0;
    phase_ = Phase::FadingIn;
}

void SongPreview::OnFrame() {
    if (!source) return;
    const float dt = gameObject().engine().UnscaledDeltaTime();
    // The clock runs during the fade out too, so the two waits overlap: after a 0.2 s switch fade
    // only 0.05 s of the 0.25 remain.
    if (phase_ == Phase::Waiting || phase_ == Phase::FadingOut) settledSeconds_ += dt;
    switch (phase_) {
        case Phase::Idle: break;
        case Phase::Waiting:
            if (load_ && load_->IsDone()) {
                record_ = load_->Result();
                if (!record_ || !record_->music) {
                    platform::Log::Warning("No preview of " + chosen_ + ": " + load_->Error());
                    Release();
                    phase_ = Phase::Idle;
                    break;
                }
                Release();
            }
            if (record_ && settledSeconds_ >= kSettleSeconds) BeginPlaying();
            break;
        case Phase::FadingIn:
            fade_ = std::min(1.0f, fade_ + dt / kFadeInSeconds);
            if (fade_ >= 1.0f) phase_ = Phase::Playing;
            // The span's end is tested while fading in as well: a 1 s span turns to fading out
            // after 0.4 s, before the 0.6 s fade in is complete.
            [[fallthrough]];
        case Phase::Playing:
            // Faded out before the span's end, then over again from its start.
            if (span_ && source->Time() >= span_->startSeconds + span_->lengthSeconds - kFadeOutSeconds) {
                phase_ = Phase::FadingOut;
                fadeOutSeconds_ = kFadeOutSeconds;
                loopAfterFade_ = true;
            }
            break;
        case Phase::FadingOut:
            fade_ = std::max(0.0f, fade_ - dt / fadeOutSeconds_);
            if (fade_ > 0.0f) break;
            if (loopAfterFade_) {
                source->SetTime(span_->startSeconds);
                phase_ = Phase::FadingIn;
                break;
            }
            source->Stop();
            // Waiting starts whatever record is held, so the old one must go before that phase is
            // entered.
            record_.reset();
            span_.reset();
            phase_ = chosen_.empty() ? Phase::Idle : Phase::Waiting;
            break;
    }
    // The menu's music gives way as the first preview fades in, and waits until free play is left.
    if (platform::AudioSource* music = menuMusic.Get()) {
        if (phase_ == Phase::Idle && menuMusicHeld_) {
            music->volume = OptionsV2::menuVolume;
            music->UnPause();
            menuMusicHeld_ = false;
        } else if (!menuMusicHeld_ && Playing() && music->IsPlaying()) {
            music->volume = OptionsV2::menuVolume * (1.0f - fade_);
            // Leaving FadingIn early also pauses the menu's music; otherwise it would swell again
            // as fade_ falls.
            if (fade_ >= 1.0f || phase_ != Phase::FadingIn) {
                music->Pause();
                music->volume = OptionsV2::menuVolume;
                menuMusicHeld_ = true;
            }
        }
    }
    source->volume = OptionsV2::menuVolume * fade_;
}

}  // namespace menu
