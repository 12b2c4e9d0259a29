/*
 * Plays one video over the whole screen, driven by OnFrame. It waits while the decoder opens the
 * file; then Start sets the sound going, and the clock follows the sound's position, or the frame
 * time where no sound plays. Show puts the picture due at that clock on the canvas. End records
 * the outcome, stops the sound and destroys the object, while progress goes into the shared
 * playback handle.
 */
#include "platform/video/FullScreenVideo.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/audio/AudioSource.h"
#include "platform/media/MediaBackend.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/video/VideoDecoder.h"

namespace platform::video {

FullScreenVideo::FullScreenVideo(std::shared_ptr<VideoPlayback> playback, std::unique_ptr<VideoDecoder> decoder,
                                 Image& picture, AudioSource& sound)
    : playback_(std::move(playback)), decoder_(std::move(decoder)), picture_(&picture), sound_(&sound) {}

// The playback and decoder stay empty in a copy, which OnFrame takes as its sign to destroy the
// object.
FullScreenVideo::FullScreenVideo(const FullScreenVideo& other) : Component(other), softenFlashes(other.softenFlashes) {}

// Defined here because deleting the decoder needs its complete type, which the header merely
// declares.
FullScreenVideo::~FullScreenVideo() = default;

void FullScreenVideo::OnFrame() {
    if (!playback_ || !decoder_) {
        gameObject().engine().Destroy(gameObject());
        return;
    }
    if (playback_->IsDone()) return;
    Engine& engine = gameObject().engine();
    // Under the manual clock a frame blocks until the decoder knows the answer, so the choice of
    // picture does not depend on decoding speed.
    const bool manual = engine.GetClockMode() == Engine::ClockMode::Manual;
    const VideoDecoder::Wait wait = manual ? VideoDecoder::Wait::UntilKnown : VideoDecoder::Wait::No;

    if (!started_) {
        const VideoDecoder::State state = decoder_->GetState(wait);
        if (state == VideoDecoder::State::Opening) return;
        if (state == VideoDecoder::State::Failed) {
            End(VideoOutcome::Failed, decoder_->Error());
            return;
        }
        Start();
    } else if (sound_->IsPlaying()) {
        // The sound's position is the clock; once it has ended the frame time carries it on.
        clockSeconds_ = sound_->Time();
    } else {
        clockSeconds_ += engine.UnscaledDeltaTime();
    }
    playback_->positionSeconds_ = clockSeconds_;

    // A resized window gets pictures of its new size a few frames later; the ones decoded
    // already are stretched meanwhile.
    const render::SizeI screen = Canvas::ScreenSize();
    if (screen.width != bounds_.width || screen.height != bounds_.height) {
        bounds_ = screen;
        decoder_->SetBounds(screen);
    }
    // The decoder numbers pictures from 1, so the initial 0 means that none has been shown yet.
    if (const VideoFrame* frame = decoder_->FrameAt(clockSeconds_, wait); frame && frame->sequence != shownSequence_) {
        Show(*frame);
    }
    if (decoder_->GetState() == VideoDecoder::State::Failed) {
        End(VideoOutcome::Failed, decoder_->Error());
        return;
    }
    // The last picture is taken from the queue when its time begins, so its end must pass too, and
    // a longer sound track plays out.
    if (decoder_->Exhausted() && clockSeconds_ >= decoder_->LastEndSeconds() && !sound_->IsPlaying()) {
        End(VideoOutcome::Finished);
    }
}

void FullScreenVideo::Start() {
    started_ = true;
    const auto sound = decoder_->Sound();
    playback_->hasSound_ = sound != nullptr;
    playback_->durationSeconds_ = std::max(decoder_->DurationSeconds(), sound ? sound->LengthSeconds() : 0.0);
    if (sound) {
        sound_->clip = sound;
        sound_->Play();
    }
}

void FullScreenVideo::Show(const VideoFrame& frame) {
    shownSequence_ = frame.sequence;
    ++playback_->picturesShown_;
    if (softenFlashes) {
        const float tint = flashes_.Tint(frame.image);
        picture_->SetColor({tint, tint, tint, 1});
    }
    media::MediaBackend* backend = media::MediaBackend::Current();
    if (!backend) return;  // logic tests: nothing to draw on
    const render::SizeI size{frame.image.width, frame.image.height};
    // A texture is reused while the size stays the same; a new size needs a new texture and a
    // sprite that points to it.
    if (!texture_ || texture_->Width() != size.width || texture_->Height() != size.height) {
        texture_ = backend->Device().CreateTexture(frame.image);
        auto sprite = std::make_shared<render::Sprite>();
        sprite->texture = texture_;
        picture_->sprite = std::move(sprite);
    } else {
        texture_->Update(frame.image);
    }
    picture_->SetEnabled(true);
}

void FullScreenVideo::End(VideoOutcome outcome, std::string error) {
    // The outcome is recorded before the object is destroyed, because OnDestroy reports Stopped.
    playback_->End(outcome, std::move(error));
    sound_->Stop();
    gameObject().engine().Destroy(gameObject());
}

void FullScreenVideo::OnDestroy() {
    if (playback_) playback_->End(VideoOutcome::Stopped);
}

}  // namespace platform::video
