#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/render/Geometry.h"

namespace platform {

// A screen-space canvas drawn over every camera. Its scaler matches the screen's width (0) or
// height (1), or a blend, against the reference resolution, like common UI toolkits do: the
// scale is 2 ^ lerp(log2(w / refW), log2(h / refH), match).
//
// A canvas inside another one is nested: it is laid out like any rectangle of its parent,
// takes the root canvas's scale and is drawn with the root, in tree order. Its own scaler
// settings and sorting order are not used.
class Canvas : public Component {
public:
    Canvas() = default;
    Canvas(const Canvas&) = default;

    Vector2 referenceResolution{1280, 720};
    float matchWidthOrHeight = 0.0f;
    int sortingOrder = 0;

    // Screen pixels per canvas unit (the root canvas's, for a nested one).
    float ScaleFactor() const;
    // The canvas's size in canvas units: the screen over the scale for a root canvas, its
    // rectangle's size for a nested one.
    Vector2 Size() const;
    // The outermost canvas at or above this one.
    const Canvas& Root() const;
    bool IsRoot() const { return &Root() == this; }
    static render::SizeI ScreenSize();
    // Every enabled canvas, nested ones included, in the order they were enabled.
    static const std::vector<Canvas*>& All();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// Fades and gates a UI subtree: alpha multiplies everything under it; a group that is not
// interactable or does not block input makes its subtree ignore the pointer.
class CanvasGroup : public Component {
public:
    CanvasGroup() = default;
    CanvasGroup(const CanvasGroup&) = default;

    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

    float GetAlpha() const { return alpha; }
    void SetAlpha(float a) { alpha = a; }
};

}  // namespace platform

namespace platform {

// Clips the graphics under it to its rectangle (scroll lists).
class RectMask : public Component {
public:
    RectMask() = default;
    RectMask(const RectMask&) = default;
};

}  // namespace platform
