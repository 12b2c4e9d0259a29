/*
 * Builds tweens from two closures, one that reads the start value and one that writes the current
 * value, and gives them to the current engine's TweenManager. Vectors and colours go through its
 * Lerp and keep their start in a slot both closures share; single floats go through To, where the
 * tween itself holds the start. The closures keep a plain pointer to their object, and it is
 * SetTarget that stops them from being called once that object is destroyed. The returned
 * reference can be given a delay, loops or callbacks, or be placed in a Sequence.
 */
#pragma once

// Shortcuts for the tweens the game uses most: moves, scales, fades, colours and camera sizes.
// Each tween has its object as target, so it dies with it. Start values are read when the
// tween begins (after any delay), like every tween here.

#include <memory>

#include "platform/Engine.h"
#include "platform/Math.h"
#include "platform/Tween.h"

namespace platform {

inline TweenManager& Tweens() { return Engine::Current().Tweens(); }

// Works in world space: the end point stays put in the world even if the parent moves meanwhile.
inline LerpTween& DoMove(Transform& transform, Vector3 to, float seconds) {
    // Each closure holds its own copy of what it captures, so the start value needs a shared slot
    // for the second to see what the first stored.
    auto from = std::make_shared<Vector3>();
    Transform* t = &transform;
    auto& tween = Tweens().Lerp([t, from] { *from = t->Position(); },
                                [t, from, to](float k) { t->SetPosition(Lerp(*from, to, k)); }, seconds);
    tween.SetTarget(transform.gameObject());
    return tween;
}

// Relative to the parent, so the object keeps following it during the move. All three axes are
// written on each update.
inline LerpTween& DoLocalMove(Transform& transform, Vector3 to, float seconds) {
    auto from = std::make_shared<Vector3>();
    Transform* t = &transform;
    auto& tween = Tweens().Lerp([t, from] { *from = t->localPosition; },
                                [t, from, to](float k) { t->localPosition = Lerp(*from, to, k); }, seconds);
    tween.SetTarget(transform.gameObject());
    return tween;
}

// Writes x alone, so it can run beside DoLocalMoveY on the same transform without either undoing
// the other.
inline FloatTween& DoLocalMoveX(Transform& transform, float x, float seconds) {
    Transform* t = &transform;
    auto& tween = Tweens().To([t] { return t->localPosition.x; }, [t](float v) { t->localPosition.x = v; }, x, seconds);
    tween.SetTarget(transform.gameObject());
    return tween;
}

inline FloatTween& DoLocalMoveY(Transform& transform, float y, float seconds) {
    Transform* t = &transform;
    auto& tween = Tweens().To([t] { return t->localPosition.y; }, [t](float v) { t->localPosition.y = v; }, y, seconds);
    tween.SetTarget(transform.gameObject());
    return tween;
}

// Sets z as well, so to keep a z scale of 1 pass it in the end value, as in {1.2, 1.2, 1}.
inline LerpTween& DoScale(Transform& transform, Vector3 to, float seconds) {
    auto from = std::make_shared<Vector3>();
    Transform* t = &transform;
    auto& tween = Tweens().Lerp([t, from] { *from = t->localScale; },
                                [t, from, to](float k) { t->localScale = Lerp(*from, to, k); }, seconds);
    tween.SetTarget(transform.gameObject());
    return tween;
}

// Anything with GetColor()/SetColor(Color) that is an engine Object: sprite renderers,
// images, labels, canvas groups (through their alpha as a colour).
template <class T>
concept Colored = requires(T& t, Color c) {
    { t.GetColor() } -> std::convertible_to<Color>;
    t.SetColor(c);
};

// The alpha is part of the colour and is overwritten too; beside a DoFade on the same object,
// whichever updates last in the frame decides it.
template <Colored T>
LerpTween& DoColor(T& target, Color to, float seconds) {
    auto from = std::make_shared<Color>();
    T* p = &target;
    auto& tween = Tweens().Lerp([p, from] { *from = p->GetColor(); },
                                [p, from, to](float k) { p->SetColor(Lerp(*from, to, k)); }, seconds);
    tween.SetTarget(target);
    return tween;
}

template <Colored T>
FloatTween& DoFade(T& target, float alpha, float seconds) {
    T* p = &target;
    auto& tween = Tweens().To([p] { return p->GetColor().a; },
                              [p](float a) {
                                  // The colour is read afresh on each update, so changes made to
                                  // red, green and blue during the fade are kept.
                                  Color c = p->GetColor();
                                  c.a = a;
                                  p->SetColor(c);
                              },
                              alpha, seconds);
    tween.SetTarget(target);
    return tween;
}

// Canvas groups and the like expose alpha directly.
template <class T>
concept HasAlpha = requires(T& t, float a) {
    { t.GetAlpha() } -> std::convertible_to<float>;
    t.SetAlpha(a);
};

// Under the name DoFade, a type with both a colour and an alpha accessor would make the call
// ambiguous.
template <HasAlpha T>
FloatTween& DoFadeAlpha(T& target, float alpha, float seconds) {
    T* p = &target;
    auto& tween = Tweens().To([p] { return p->GetAlpha(); }, [p](float a) { p->SetAlpha(a); }, alpha, seconds);
    tween.SetTarget(target);
    return tween;
}

template <class T>
concept SizedCamera = requires(T& t) { t.orthographicSize; };

// Accepts any engine Object with an orthographicSize member, so no camera type has to be named
// here.
template <SizedCamera T>
FloatTween& DoOrthoSize(T& camera, float size, float seconds) {
    T* p = &camera;
    auto& tween = Tweens().To([p] { return p->orthographicSize; }, [p](float s) { p->orthographicSize = s; }, size,
                              seconds);
    tween.SetTarget(camera);
    return tween;
}

}  // namespace platform
