#pragma once

#include <cairo.h>

#include <filesystem>

#include "ArtIndex.h"

namespace contentgen::art {

// The song scene's interface: judgement words, count-in words, health bar, buttons, panels,
// sliders, toggles, the on-screen lane buttons, the loading and game-over screens.
void WriteInterfaceArt(const std::filesystem::path& contentRoot, ArtIndex& index);

// The game's logo, centred on (cx, cy), widthPx across; shared by the menu and loading screen.
void DrawLogo(cairo_t* cr, double cx, double cy, double widthPx);

}  // namespace contentgen::art
