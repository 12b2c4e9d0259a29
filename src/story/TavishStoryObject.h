#pragma once

#include <vector>

#include "story/DialogStoryObject.h"
#include "story/StoryRecords.h"

namespace platform {
class GameObject;
class Image;
}  // namespace platform

namespace story {

// A visual novel before each song, the steps chosen by the song's position in the week:
// pictures shown for a while, speech between the two singers, frame animations paced by a
// sound. Before the fourth song it also fades the opponent out near the song's end.
class TavishStoryObject : public DialogStoryObject {
public:
    static constexpr float kFrameDelaySeconds = 0.075f;
    static constexpr float kOpponentFadeAt = 6.9f;

    TavishStoryObject() = default;
    TavishStoryObject(const TavishStoryObject&) = default;

    platform::GameObject* ImageOnlyGroup = nullptr;
    platform::Image* ImageOnly = nullptr;
    platform::GameObject* SpeechGroup = nullptr;
    platform::Text* txt_Dialog = nullptr;
    platform::Image* dialogBox = nullptr;
    platform::Image* EnemyAvar = nullptr;
    platform::Image* BoyfriendAvar = nullptr;
    platform::GameObject* AnimationGroup = nullptr;
    platform::Image* animImage = nullptr;
    std::vector<SongVisual> songs;

    void Init(int index) override;

private:
    platform::Routine Script(int index);
    platform::Routine ImageOnlyStep(const VisualNovel& step);
    platform::Routine SpeechStep(const VisualNovel& step);
    platform::Routine AnimationStep(const VisualNovel& step);
    void ShowOnly(platform::GameObject* group);
};

}  // namespace story
