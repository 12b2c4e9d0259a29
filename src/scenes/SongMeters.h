#pragma once

namespace platform {
class Engine;
class RectTransform;
}  // namespace platform
namespace gameplay {
class Song;
}

namespace scenes {

// The live meters on the song's play panel (gameplay/LiveMeters.h): the hit-error bar above
// the health bar, "Early"/"Late" beside it, the counter at the left edge, the accuracy beside
// the score. Hidden parts cost nothing; the meters show those the run's settings ask for.
void BuildSongMeters(platform::Engine& engine, platform::RectTransform& panel, gameplay::Song& song);

}  // namespace scenes
