#pragma once

#include <cairo.h>

#include "Palette.h"

namespace contentgen::art {

enum class ArrowLook {
    Note,       // solid lane colour, glossy
    Receptor,   // grey, waiting
    Pressed,    // dimmed lane colour
    Activated,  // bright lane colour with a white core
    Button,     // flat white glyph for on-screen buttons
    LightReceptor,  // light grey, waiting: the neutral art a lane colour tints
};

// The grey the neutral (tintable) art is painted in where the lane colour would be: the game
// multiplies it by the palette's colour.
inline const Color kNeutralLane = Hex(0xE8E8E8);

// Draws the chunky lane arrow centred on (cx, cy), sizePx across, pointing its lane's way.
void DrawArrow(cairo_t* cr, Lane lane, double cx, double cy, double sizePx, ArrowLook look);
// The same in `laneColor` instead of the lane's own.
void DrawArrow(cairo_t* cr, Lane lane, double cx, double cy, double sizePx, ArrowLook look, const Color& laneColor);

}  // namespace contentgen::art
