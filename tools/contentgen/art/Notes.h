#pragma once

#include <filesystem>

#include "ArtIndex.h"

namespace contentgen::art {

// Arrows, receptors in their three states, hit splashes and hold pieces: one sheet for the heads
// and effects, one for the hold strips.
void WriteNoteArt(const std::filesystem::path& contentRoot, ArtIndex& index);

}  // namespace contentgen::art
