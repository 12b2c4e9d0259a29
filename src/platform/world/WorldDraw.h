#pragma once

#include "platform/render/DrawList.h"
#include "platform/render/Geometry.h"

namespace platform {

// Adds every camera's view of the world to `list`, cameras in depth order, each camera's
// sprites by sorting order (then in the order they were enabled). Pass `firstPass` numbers the
// cameras so later UI passes can go on top. Returns the next free pass number. No allocation
// once warm.
int AddWorldToDrawList(render::DrawList& list, render::SizeI screen, int firstPass = 0);

}  // namespace platform
