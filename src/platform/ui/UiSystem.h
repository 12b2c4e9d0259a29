#pragma once

#include <span>

#include "platform/Math.h"
#include "platform/render/DrawList.h"
#include "platform/render/Geometry.h"
#include "platform/render/InputEvent.h"
#include "platform/render/TextRenderer.h"

namespace platform {

class Graphic;
class PointerTarget;
struct NavFrame;

// Draws every canvas and routes the pointer to UI targets.
namespace UiSystem {

// Adds every active canvas (by sorting order, each in tree order) to the draw list, from pass
// `firstPass` on; text textures are made through `text` when they change. Returns the next
// free pass.
int AddCanvasesToDrawList(render::DrawList& list, render::TextRenderer* text, int firstPass);

// The topmost input target under a screen point (pixels, top-left origin), or nullptr.
Graphic* TargetAt(Vector2 screenPixels);

// Every shown, interactable control the arrows can select, in draw order, laid out now.
NavFrame CollectNavigables();

// Pointer events of one frame (press, move, release, wheel of any pointer id).
void DispatchPointer(const render::InputEvent& event);
// The control under the mouse, found again at the end of an input phase in which the mouse
// moved, pressed or let go. Fingers hover nothing.
PointerTarget* Hovered();
void UpdateHover();
void Reset();

}  // namespace UiSystem
}  // namespace platform
