#pragma once

#include <filesystem>
#include <vector>

#include "ContentPlan.h"
#include "ArtIndex.h"
#include "Figure.h"

namespace contentgen::art {

// The look of each planned character: its plan colours plus a hair style, build and skin that
// keep any two characters of the plan apart. Indexed like plan.characters.
std::vector<FigureStyle> StylesFor(const ContentPlan& plan);

// Facing of a character on stage: boyfriends stand right and face left, opponents face right.
Facing StageFacing(CharacterKind kind);

// One sheet per character with every animation frame (frames char/<id>/...), and for
// boyfriends and opponents the icon sheet (sprites icon/<id>, iconDead/<id>).
void WriteCharacterArt(const CharacterPlan& character, const FigureStyle& style,
                       const std::filesystem::path& contentRoot, ArtIndex& index);

// The character in its resting pose, scaled to stand in a box of the given size (feet at the
// bottom, centred), for menu pictures.
void DrawCharacterStanding(cairo_t* cr, const CharacterPlan& character, const FigureStyle& style,
                           double x, double y, double widthPx, double heightPx);

}  // namespace contentgen::art
