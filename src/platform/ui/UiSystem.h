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

// Draws every canvas and routes the pointer to UI targets.
namespace UiSystem {

// Adds every active canvas (by sorting order, each in tree order) to the draw list, from pass
// `firstPass` on; text textures are made through `text` when they change. Returns the next
// free pass.
int AddCanvasesToDrawList(render::DrawList& list, render::TextRenderer* text, int firstPass);

// The topmost input target under a screen point (pixels, top-left origin), or nullptr.
Graphic* TargetAt(Vector2 screenPixels);

// Pointer events of one frame (press, move, release of any pointer id).
void DispatchPointer(const render::InputEvent& event);
void Reset();

}  // namespace UiSystem
}  // namespace platform
