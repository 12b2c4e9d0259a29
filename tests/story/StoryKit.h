#pragma once

// A headless engine at 100 frames a second with what the week controllers reach: a bare song
// controller (its Checktime set by the test), the camera's focus points, the loading transition
// with the week's song list, and a canvas to build a controller's layout under.

#include <memory>
#include <string>
#include <vector>

#include "content/WeekRecord.h"
#include "gameplay/Song.h"
#include "platform/media/MediaBackend.h"
#include "support/HeadlessGame.h"

namespace content {
class LoadingTransition;
}
namespace gameplay {
class CameraMovement;
}
namespace Kinetto {
class SpriteAnimator;
}
namespace story {
class AbstractStoryObject;
}

namespace story_test {

inline constexpr int kFps = 100;
inline constexpr double kFrame = 1.0 / kFps;

// A picture of its own (sprites are told apart by identity; the name is for the reader).
platform::SpritePtr Picture(const std::string& name);
// Silence of that length.
content::AudioClipPtr Clip(double seconds);
// A five- or nine-place skin whose frames are pictures named "<prefix><place>".
std::vector<content::Anims> Skin(const std::string& prefix, std::size_t places);

class StoryKit {
public:
    explicit StoryKit(std::vector<std::string> weekSongs = {"Week_one", "Week_two", "Week_three", "Week_four"});
    ~StoryKit();

    testing_support::HeadlessGame& Game() { return game_; }
    platform::Engine& Engine() { return game_.engine(); }
    platform::media::MediaBackend& Media() { return *media_; }
    gameplay::Song& Song() { return *song_; }
    gameplay::CameraMovement& Camera() { return *camera_; }
    content::LoadingTransition& Transition() { return *transition_; }
    platform::Transform& Canvas() { return *canvas_; }
    Kinetto::SpriteAnimator& Opponent() { return *opponent_; }
    Kinetto::SpriteAnimator& Boyfriend() { return *boyfriend_; }
    Kinetto::SpriteAnimator& Companion() { return *companion_; }

    // The controller of `week` as the song scene makes it.
    story::AbstractStoryObject* Build(const content::WeekRecord& week);
    template <class T>
    T& BuildAs(const content::WeekRecord& week) {
        return *dynamic_cast<T*>(Build(week));
    }

    void Step(int frames = 1) { game_.StepFrames(frames); }
    // Steps until `seconds` have passed since the last Mark().
    void StepTo(double seconds);
    void Mark() { markFrame_ = Engine().FrameCount(); }
    double SinceMark();
    // Presses Space, the keyboard's skip control, in the next frame.
    void PressSkip();
    std::string Log() { return game_.LogText(); }

private:
    testing_support::HeadlessGame game_;
    std::unique_ptr<platform::media::MediaBackend> media_;
    gameplay::Song* song_ = nullptr;
    gameplay::CameraMovement* camera_ = nullptr;
    content::LoadingTransition* transition_ = nullptr;
    platform::Transform* canvas_ = nullptr;
    Kinetto::SpriteAnimator* opponent_ = nullptr;
    Kinetto::SpriteAnimator* boyfriend_ = nullptr;
    Kinetto::SpriteAnimator* companion_ = nullptr;
    std::uint64_t markFrame_ = 0;
};

}  // namespace story_test
