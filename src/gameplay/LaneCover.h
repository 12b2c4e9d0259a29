#pragma once

#include <array>
#include <functional>

#include "platform/Component.h"
#include "platform/Object.h"

namespace platform {
class SpriteRenderer;
}

namespace gameplay {

class Song;

// The player's lane cover and lane background. The cover hides a share of the lanes' height
// from one edge of the view (menu::LaneCoverSide says which); while the run's cover keys are
// held its edge moves up or down the screen. The background is a dark strip behind the
// lanes at the run's opacity. Both are off at 0, and then nothing of the song's look changes.
class LaneCover : public platform::Component {
public:
    static constexpr float kPercentPerSecond = 40;  // how fast a held key moves the cover
    // Draw order on the notes' layer: the background under the receptors (2), the cover over
    // notes (5) and hit effects (6); a cover on the receptors' side leaves them on top.
    static constexpr int kBackgroundOrder = 1;
    static constexpr int kCoverOrder = 7;
    static constexpr int kReceptorOverCoverOrder = 8;
    static constexpr int kEffectOverCoverOrder = 9;

    platform::Ref<Song> song;
    // Authored: plain white sprites on the notes' layer, tinted here.
    platform::Ref<platform::SpriteRenderer> cover;
    platform::Ref<platform::SpriteRenderer> background;
    // Called with the new height (percent) once a held key lets go, so it can be kept for
    // later runs.
    std::function<void(int percent)> onHeightChosen;

    float Percent() const { return percent_; }

protected:
    void OnFrame() override;

private:
    void Place(Song& song);

    // The receptors and their hit effects, with the draw order each was built with.
    struct Lifted {
        platform::Ref<platform::SpriteRenderer> sprite;
        int order = 0;
        int overCover = 0;
    };
    std::array<Lifted, 8> lifted_{};
    bool started_ = false;
    bool moving_ = false;
    float percent_ = 0;
};

}  // namespace gameplay
