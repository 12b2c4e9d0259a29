#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Routine.h"
#include "platform/world/SpriteRenderer.h"

namespace platform {
class Image;
}

namespace gameplay {

// A judgement popup: rises and fades in, then sinks and fades out, then goes back to the pool
// (its object becomes inactive).
class RatingObject : public platform::Component {
public:
    RatingObject() = default;
    // A copy finds its own renderer: the template's pointer would make every copy draw on the
    // hidden template.
    RatingObject(const RatingObject& other)
        : Component(other),
          risePlayHeight(other.risePlayHeight),
          sinkPlayHeight(other.sinkPlayHeight),
          downscroll(other.downscroll) {}

    platform::SpriteRenderer* sprite = nullptr;  // on this popup's own object: made and gone with it
    // The play heights (PlayHeight) it rises to and sinks back to; the song's judgement column
    // sets them.
    float risePlayHeight = 1.5f;
    float sinkPlayHeight = 0.2f;
    // The run's downscroll, which mirrors those heights; the song sets it with them.
    bool downscroll = false;

    // The renderer on this popup's own object, found on first use (a copy may not have been
    // created yet when the pool hands it out).
    platform::SpriteRenderer* Sprite();
    void DoAnim();

protected:
    void OnCreate() override;
};

// The count-in display: after a quarter of the count-in, shows its sprites one after another,
// each fading over a quarter of the count-in, then hides itself.
class SetReady : public platform::Component {
public:
    SetReady() = default;
    SetReady(const SetReady&) = default;

    platform::Image* image = nullptr;  // on this display's own object: made and gone with it
    std::vector<platform::SpritePtr> sprites;

    void Set(float time);

private:
    platform::Routine Run(float time);
};

}  // namespace gameplay
