#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/render/Geometry.h"
#include "platform/ui/NavAction.h"
#include "platform/ui/UiEvent.h"

namespace platform {

// Pointer data handed to UI handlers: positions in screen pixels (top-left origin).
struct PointerEventData {
    int pointerId = 0;
    Vector2 position;
    Vector2 pressPosition;
    Vector2 delta;
    Vector2 scroll;  // wheel notches of a scroll, y > 0 up
    // When the event arrived, engine clock seconds (InputEvent); negative when not known.
    double timeSeconds = -1.0;
};

// Receives the pointer when its object (or a child graphic without a handler of its own) is
// the topmost target under it. Subclasses override what they need.
//
// A press goes to the nearest target above the graphic hit; a drag to the nearest one that
// takes drags, which may be a parent (a list of buttons that scrolls). When a drag starts on
// another target than the pressed one, the pressed one gets its release at once and no click.
// A press that turned into a drag is never a click.
class PointerTarget : public Component {
public:
    PointerTarget() = default;
    PointerTarget(const PointerTarget&) = default;

    bool interactable = true;
    // Interactable and not inside a canvas group that blocks interaction.
    bool IsInteractable() const;
    // Whether moving a pressed pointer drags this target. Controls that only click say no, so a
    // finger that wobbles on them still clicks and a drag reaches the control around them.
    virtual bool HandlesDrag() const { return true; }
    // Whether the wheel over this target (or a child without a handler) scrolls it.
    virtual bool HandlesScroll() const { return false; }
    // Whether the arrows can select it (buttons, sliders, toggles; not hitboxes).
    virtual bool Navigable() const { return false; }
    // Where the selection is drawn and measured from, given the object's own screen rectangle.
    virtual render::RectF SelectionRect(const render::RectF& own) const { return own; }

    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    // A release over the same target that was pressed.
    virtual void OnPointerClick(const PointerEventData&) {}
    virtual void OnBeginDrag(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnEndDrag(const PointerEventData&) {}
    virtual void OnScroll(const PointerEventData&) {}
    // Confirm while selected.
    virtual void OnSubmit() {}
    // A direction while selected: true when the control used it (a slider's left and right),
    // false to move the selection on.
    virtual bool OnNavigate(NavAction) { return false; }
};

// Callbacks for press, release, click and drag, wired by the scene (lane buttons, hitboxes,
// draggable controls).
class PointerEvents : public PointerTarget {
public:
    PointerEvents() = default;
    PointerEvents(const PointerEvents&) = default;

    UiEvent<const PointerEventData&> onDown;
    UiEvent<const PointerEventData&> onUp;
    UiEvent<const PointerEventData&> onClick;
    UiEvent<const PointerEventData&> onBeginDrag;
    UiEvent<const PointerEventData&> onDrag;
    UiEvent<const PointerEventData&> onEndDrag;

    void OnPointerDown(const PointerEventData& e) override { onDown.Invoke(e); }
    void OnPointerUp(const PointerEventData& e) override { onUp.Invoke(e); }
    void OnPointerClick(const PointerEventData& e) override { onClick.Invoke(e); }
    void OnBeginDrag(const PointerEventData& e) override { onBeginDrag.Invoke(e); }
    void OnDrag(const PointerEventData& e) override { onDrag.Invoke(e); }
    void OnEndDrag(const PointerEventData& e) override { onEndDrag.Invoke(e); }
};

class Image;

// A clickable control; its image (if any) tints while pressed, under the mouse, selected or not
// interactable.
class Button : public PointerTarget {
public:
    Button() = default;
    Button(const Button&) = default;

    UiEvent<> onClick;
    // Off for the cells of a list that takes the arrows itself.
    bool navigable = true;
    Color normalColor = Color::White();
    Color highlightedColor{1.0f, 0.9f, 0.62f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    // The tint the target image should show now.
    Color CurrentTint() const;
    bool IsPressed() const { return pressed_; }

    bool HandlesDrag() const override { return false; }
    void OnPointerDown(const PointerEventData&) override { pressed_ = true; }
    void OnPointerUp(const PointerEventData&) override { pressed_ = false; }
    void OnPointerClick(const PointerEventData&) override { onClick.Invoke(); }
    bool Navigable() const override { return navigable; }
    void OnSubmit() override { onClick.Invoke(); }

protected:
    void OnDisable() override { pressed_ = false; }

private:
    bool pressed_ = false;
};

class RectTransform;

// A horizontal slider: the value follows the pointer along its rectangle while pressed or
// dragged. `fillRect` stretches from the left to the value; `handleRect` sits at the value.
class Slider : public PointerTarget {
public:
    Slider() = default;
    Slider(const Slider&) = default;

    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    RectTransform* fillRect = nullptr;
    RectTransform* handleRect = nullptr;
    UiEvent<float> onValueChanged;

    float Value() const { return value_; }
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    float NormalizedValue() const;

    void OnPointerDown(const PointerEventData& e) override { FollowPointer(e); }
    void OnDrag(const PointerEventData& e) override { FollowPointer(e); }
    bool Navigable() const override { return true; }
    // Left and right step the value: by one for whole numbers, else a twentieth of the range.
    bool OnNavigate(NavAction action) override;

protected:
    void OnLateFrame() override;

private:
    void FollowPointer(const PointerEventData& e);
    float Clamp(float value) const;
    float value_ = 0.0f;
};

// An on/off switch; `graphic` is shown while on.
class Toggle : public PointerTarget {
public:
    Toggle() = default;
    Toggle(const Toggle&) = default;

    UiEvent<bool> onValueChanged;
    Component* graphic = nullptr;  // its object is shown while on

    bool IsOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    bool HandlesDrag() const override { return false; }
    void OnPointerClick(const PointerEventData&) override { SetIsOn(!isOn_); }
    bool Navigable() const override { return true; }
    void OnSubmit() override { SetIsOn(!isOn_); }

protected:
    void OnLateFrame() override;

private:
    bool isOn_ = false;
};

}  // namespace platform
