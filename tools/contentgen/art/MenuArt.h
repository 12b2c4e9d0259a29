#pragma once

#include <filesystem>
#include <vector>

#include "ContentPlan.h"
#include "ArtIndex.h"
#include "Figure.h"

namespace contentgen::art {

// The main menu's logo, buttons and backdrop, the song and bundle list buttons.
void WriteMenuArt(const std::filesystem::path& contentRoot, ArtIndex& index);

// cover/<assetName> for every song: its opponent's portrait on the song's colours, with the
// song's name. styles is indexed like plan.characters.
void WriteCovers(const ContentPlan& plan, const BundlePlan& bundle, const std::vector<FigureStyle>& styles,
                 const std::filesystem::path& contentRoot, ArtIndex& index);

// week/<index>/button and week/<index>/character for every week, index counted from 0 in plan
// order.
void WriteWeekArt(const ContentPlan& plan, const std::vector<FigureStyle>& styles,
                  const std::filesystem::path& contentRoot, ArtIndex& index);

}  // namespace contentgen::art
