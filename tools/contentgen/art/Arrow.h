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
};

// Draws the chunky lane arrow centred on (cx, cy), sizePx across, pointing its lane's way.
void DrawArrow(cairo_t* cr, Lane lane, double cx, double cy, double sizePx, ArrowLook look);

}  // namespace contentgen::art
