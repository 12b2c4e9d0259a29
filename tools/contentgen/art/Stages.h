#pragma once

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "ContentPlan.h"
#include "ArtIndex.h"

namespace contentgen::art {

enum class StageTheme { City, Street, Club, Arcade, Forest, Concert, Hall, Beach, Seaside, Snow };

// The theme a background id asks for by a word in it ("street", "club", "forest", ...); any
// other id gets a theme picked from its name, the same one every run.
StageTheme ThemeFor(const std::string& backgroundId);

// Draws a whole stage filling w x h. The design is made for 1024 x 600 with the floor line
// near the bottom third, where the singers' feet land when the game draws it at scale 2.2.
void DrawStage(cairo_t* cr, StageTheme theme, std::uint32_t seed, double w, double h);

struct StageList {
    std::vector<std::string> backgrounds;  // every background id the songs use, sorted
    std::vector<std::string> animated;     // those used by a song with scene animations
};
StageList ListStages(const ContentPlan& plan);

// background/<id>: the stage picture.
void WriteBackground(const std::string& backgroundId, const std::filesystem::path& contentRoot,
                     ArtIndex& index);
// sceneAnim/<id>/<n> for n = 0 (a swinging light), 1 (a bobbing crowd), 2 (birds, fireflies,
// confetti or snow, after the stage).
void WriteSceneAnims(const std::string& backgroundId, const std::filesystem::path& contentRoot,
                     ArtIndex& index);
// resources/WeekBG/<plainName>.png: the bundle's free-play backdrop.
void WriteWeekBackground(const BundlePlan& bundle, const std::filesystem::path& contentRoot);

}  // namespace contentgen::art
