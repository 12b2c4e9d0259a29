#pragma once

#include <functional>
#include <optional>
#include <span>

#include "platform/render/Geometry.h"
#include "platform/ui/NavAction.h"

namespace platform {

class Canvas;
class Component;
class FocusScope;
class PointerTarget;

// A control the arrows can reach, as the frame's UI walk found it.
struct NavTarget {
    PointerTarget* target = nullptr;
    FocusScope* scope = nullptr;  // nearest scope above it
    const Canvas* canvas = nullptr;
    render::RectF rect;  // screen pixels, top-left origin
    std::optional<render::RectI> clip;
};

// What one UI walk found: the reachable controls in draw order, and the last focus scope drawn
// (a dialog over a panel, even while it has nothing to select yet).
struct NavFrame {
    std::span<const NavTarget> targets;
    FocusScope* topScope = nullptr;
};

// The menu's selection, moved by navigation actions between the controls of the top-most
// focus scope. Directions pick the nearest
// control that way on screen and wrap round to the far side at the edge; Confirm submits the
// selection; Back presses the scope's back button. One action is run per frame, so each sees
// the panel the previous one left.
namespace Navigation {

// Queues an action for the next input phase (the keyboard's arrows, Enter and Escape; a
// gamepad's d-pad, A and B). A full queue drops it.
void Push(NavAction action);
// Runs the oldest queued action; the input phase calls it. Nothing runs while a hold answers
// true: the actions wait, in order, for the screen the change brings.
void RunActions();

// While `holder` lives, is active and `held` answers true (a panel sliding in or out), queued
// actions wait instead of acting on a screen that is about to change: a second Escape pressed
// during a slide closes the panel the slide brings.
void HoldWhile(Component& holder, std::function<bool()> held);
bool Held();

PointerTarget* Selected();
FocusScope* TopScope();
// The outline is drawn from the first action on and hidden again by a pointer press.
bool OutlineShown();
bool ShowsFocusOn(const PointerTarget* target);

// Selects a control of the top scope from code; false when it is not one.
bool Select(PointerTarget* target);
// A pointer pressed `target` (may be null): it takes the selection if it can, and the
// outline hides, as the pointer is in use.
void PointerPressed(PointerTarget* target);

// Keeps the selection inside the top scope of the frame's walk.
void Refresh(const NavFrame& frame);
void Reset();

}  // namespace Navigation
}  // namespace platform
