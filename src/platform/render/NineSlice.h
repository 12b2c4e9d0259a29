#pragma once

#include <array>

#include "platform/render/Geometry.h"

namespace platform::render {

struct SlicePiece {
    RectI source;
    RectF dest;
};

// Splits a nine-slice draw into its pieces: corners keep their border size, edges stretch along
// one axis, the middle along both. Source borders are in texture pixels, destination borders in
// screen pixels; when the destination is smaller than its two borders they shrink in proportion,
// so the image never turns inside out. Destination edges are whole pixels so the pieces meet without
// seams. Pieces with no area are left out. Returns how many entries of `pieces` are filled.
int SplitNineSlice(RectI source, SliceBorders sourceBorders, RectF dest, SliceBorders destBorders,
                   std::array<SlicePiece, 9>& pieces);

}  // namespace platform::render
