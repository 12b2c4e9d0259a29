#pragma once

// Free play's music preview: the chosen song's music from its preview point, faded in and out
// and looped, at the menu music's volume, while the menu's own music waits.

#include <memory>
#include <optional>
#include <string>

#include "content/SongDetails.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/assets/Catalogue.h"

namespace platform {
class AudioSource;
}

namespace menu {

// Where a preview plays in music of `musicSeconds`: the song's own start and length when it
// gives them (kept inside the music), else from 40 % in for kDefaultPreviewSeconds.
struct PreviewSpan {
    double startSeconds = 0;
    double lengthSeconds = 0;
};
inline constexpr double kDefaultPreviewSeconds = 15.0;
PreviewSpan PreviewSpanOf(std::optional<double> start, std::optional<double> length, double musicSeconds);

class SongPreview : public platform::Component {
public:
    SongPreview() = default;
    SongPreview(const SongPreview&) = delete;

    // Plays the preview; made on the same object if not set.
    platform::AudioSource* source = nullptr;
    // The menu's own music, paused while a preview is heard and played on again by Stop.
    platform::Ref<platform::AudioSource> menuMusic;

    // How long the choice must stay before its music starts (scrolling down a list plays
    // nothing on the way), and the fades.
    static constexpr float kSettleSeconds = 0.25f;
    static constexpr float kFadeInSeconds = 0.6f;
    static constexpr float kFadeOutSeconds = 0.6f;
    // Leaving a song for another fades faster.
    static constexpr float kSwitchFadeSeconds = 0.2f;

    // The song chosen now (an asset name; empty for none). Its music is loaded at once and
    // starts once the choice has settled; what played before fades out.
    void Choose(const std::string& assetName);
    // Fades the preview out and lets the menu's music play on (leaving free play).
    void Stop();
    // Silences and forgets it at once (a song is about to load its own music).
    void StopNow();

    const std::string& Chosen() const { return chosen_; }
    // The chosen song's music is still being read.
    bool Loading() const { return load_ && !load_->IsDone(); }
    // The span playing (or about to), once its music is loaded.
    std::optional<PreviewSpan> Span() const { return span_; }
    bool Playing() const;
    // The preview's volume before the menu volume: 0 silent, 1 fully faded in.
    float Fade() const { return fade_; }

protected:
    void OnCreate() override;
    void OnFrame() override;
    void OnDestroy() override;

private:
    enum class Phase { Idle, Waiting, FadingIn, Playing, FadingOut };
    void Release();
    void BeginPlaying();

    std::string chosen_;
    std::shared_ptr<platform::assets::LoadHandle<content::SongPreviewRecord>> load_;
    std::shared_ptr<content::SongPreviewRecord> record_;
    std::optional<PreviewSpan> span_;
    Phase phase_ = Phase::Idle;
    float settledSeconds_ = 0;
    float fade_ = 0;
    float fadeOutSeconds_ = kFadeOutSeconds;
    // After the fade out: the loop starts over (true) or the preview stops (false).
    bool loopAfterFade_ = false;
    bool menuMusicHeld_ = false;
};

}  // namespace menu
