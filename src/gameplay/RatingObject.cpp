/*
 * Animates a judgement popup and a count-in display. The popup chains tweens, each stage starting
 * the next from its completion callback; the count-in is a routine that waits between sprites.
 * Both end by making their own object inactive.
 */
#include "gameplay/RatingObject.h"

#include "gameplay/PlayHeight.h"
#include "platform/GameObject.h"
#include "platform/TweenHelpers.h"
#include "platform/ui/Image.h"

namespace gameplay {
namespace {

platform::FloatTween& MoveY(platform::Transform& t, float y, float seconds) {
    auto* p = &t;
    // The position is read afresh at each step and only y replaced, so x and z changes made
    // meanwhile survive. The callbacks hold a bare pointer, so the transform must outlive the
    // tween.
    auto& tween = platform::Tweens().To([p] { return p->Position().y; },
                                        [p](float v) {
                                            platform::Vector3 position = p->Position();
                                            position.y = v;
                                            p->SetPosition(position);
                                        },
                                        y, seconds);
    tween.SetTarget(t.gameObject());
    return tween;
}

}  // namespace

void RatingObject::OnCreate() { Sprite(); }

platform::SpriteRenderer* RatingObject::Sprite() {
    if (!sprite) sprite = gameObject().GetComponentInChildren<platform::SpriteRenderer>(true);
    return sprite;
}

void RatingObject::DoAnim() {
    if (!Sprite()) return;
    platform::DoFade(*sprite, 1.0f, 0.25f);
    // The rise takes 0.5 s and the sink 0.7 s, so the object is released after about 1.2 s; the
    // fade out ends 0.3 s before that.
    MoveY(transform(), PlayHeight(risePlayHeight, downscroll), 0.5f).OnComplete([this] {
        platform::DoFade(*sprite, 0.0f, 0.4f);
        MoveY(transform(), PlayHeight(sinkPlayHeight, downscroll), 0.7f).OnComplete([this] { gameObject().SetActive(false); });
    });
}

void SetReady::Set(float time) { StartRoutine(Run(time), "count-in display"); }

platform::Routine SetReady::Run(float time) {
    if (image) image->SetColor({0, 0, 0, 0});
    // For a time of 2 s each step is 0.5 s, so three sprites would end at 2 s.
    const float p = time * 0.25f;
    co_await platform::WaitSeconds(p);
    for (const platform::SpritePtr& sprite : sprites) {
        if (image) {
            // The previous sprite's fade left the image at a quarter opacity, so full white is
            // restored for each.
            image->SetColor(platform::Color::White());
            image->sprite = sprite;
            platform::DoFade(*image, 0.25f, p).SetEase(platform::Ease::InQuad);
        }
        co_await platform::WaitSeconds(p);
    }
    gameObject().SetActive(false);
}

}  // namespace gameplay
