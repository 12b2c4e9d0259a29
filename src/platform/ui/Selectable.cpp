/*
 * Holds the interaction rules and state changes of the basic controls. Pointer, submit and arrow
 * handlers end in SetValue or SetIsOn, which store first, then notify, and stay silent when
 * nothing changes. Fill, handle and toggle graphic are not touched there: OnLateFrame copies the
 * stored state to them, so values set without notifying show up too.
 */
#include "platform/ui/Selectable.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace platform {

bool PointerTarget::IsInteractable() const {
    if (!interactable || !IsActiveAndEnabled()) return false;
    // The object's own group counts too, and one blocking group anywhere above is enough.
    for (const Transform* t = &transform(); t; t = t->Parent()) {
        if (const auto* group = t->gameObject().GetComponent<CanvasGroup>(); group && !group->interactable) return false;
    }
    return true;
}

Color Button::CurrentTint() const {
    if (!IsInteractable()) return disabledColor;
    if (pressed_) return pressedColor;
    return UiSystem::Hovered() == this || Navigation::ShowsFocusOn(this) ? highlightedColor : normalColor;
}

// --- Slider --------------------------------------------------------------------------------

float Slider::Clamp(float value) const {
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    value = std::clamp(value, lo, hi);
    return wholeNumbers ? std::round(value) : value;
}

float Slider::NormalizedValue() const {
    if (maxValue == minValue) return 0.0f;
    return (value_ - minValue) / (maxValue - minValue);
}

void Slider::SetValue(float value) {
    const float clamped = Clamp(value);
    if (clamped == value_) return;
    value_ = clamped;
    onValueChanged.Invoke(value_);
}

bool Slider::OnNavigate(NavAction action) {
    if (action != NavAction::Left && action != NavAction::Right) return false;
    // Still claims the arrow when not interactable, so the selection does not move off sideways.
    if (!IsInteractable()) return true;
    // Without whole numbers, a range from 10 to 0 steps by -0.5, so right still heads for
    // maxValue.
    const float step = wholeNumbers ? 1.0f : (maxValue - minValue) / 20.0f;
    SetValue(value_ + (action == NavAction::Right ? step : -step));
    return true;
}

void Slider::SetValueWithoutNotify(float value) { value_ = Clamp(value); }

void Slider::FollowPointer(const PointerEventData& e) {
    if (!IsInteractable()) return;
    const RectTransform* rect = gameObject().GetComponent<RectTransform>();
    if (!rect) return;
    const render::RectF screen = rect->ScreenRect();
    if (screen.w <= 0) return;
    // A pointer at x 150 on a rectangle from 100 to 300 gives 0.25, which is 2 in a range of 0 to
    // 8.
    const float t = std::clamp((e.position.x - screen.x) / screen.w, 0.0f, 1.0f);
    SetValue(minValue + (maxValue - minValue) * t);
}

void Slider::OnLateFrame() {
    const float t = std::clamp(NormalizedValue(), 0.0f, 1.0f);
    if (fillRect) {
        fillRect->anchorMin = {0, 0};
        fillRect->anchorMax = {t, 1};
        fillRect->sizeDelta = {0, 0};
        fillRect->anchoredPosition = {0, 0};
    }
    if (handleRect) {
        // sizeDelta is left alone, so with both anchors at t the handle keeps its own width.
        handleRect->anchorMin = {t, 0};
        handleRect->anchorMax = {t, 1};
        handleRect->anchoredPosition = {0, 0};
    }
}

// --- Toggle --------------------------------------------------------------------------------

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    onValueChanged.Invoke(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on) { isOn_ = on; }

void Toggle::OnLateFrame() {
    if (graphic) graphic->gameObject().SetActive(isOn_);
}

}  // namespace platform
