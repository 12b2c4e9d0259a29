#pragma once

namespace platform {
class Engine;
class Transform;
}  // namespace platform
namespace gameplay {
class Song;
}

namespace scenes {

// The practice parts of the song scene: the seek bar across the top of the battle canvas
// (built after the pause screen, so it stays on top of it and takes clicks while paused) and
// the section list and loop buttons on the pause screen. Hidden unless the run is practice.
void BuildPracticePanel(platform::Engine& engine, platform::Transform& canvas, platform::Transform& pauseScreen,
                        gameplay::Song& controller);

}  // namespace scenes
