#pragma once

// The story weeks' pictures: portraits with four expressions for every dialog speaker, speech
// boxes, the title card, sub-scenes, the visual novel's pictures and animation frames, the
// transformation frames, the light, the walking figure and the flash overlay.

#include <filesystem>
#include <vector>

#include "ContentPlan.h"
#include "ArtIndex.h"
#include "Figure.h"

namespace contentgen::art {

inline constexpr int kPortraitExpressions = 4;
inline constexpr int kTavishAnimFrames = 10;
inline constexpr int kOrvelleFrames = 12;
// The speakers that have story portraits ("story/portrait/<id>/<expression>").
inline constexpr const char* kStoryPortraits[] = {"bf", "gf", "kaldor", "vondra", "brindle", "tavish", "zorvik"};

void WriteStoryArt(const ContentPlan& plan, const std::vector<FigureStyle>& styles,
                   const std::filesystem::path& contentRoot, ArtIndex& index);

}  // namespace contentgen::art
