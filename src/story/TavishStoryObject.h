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

    platform::Ref<platform::GameObject> ImageOnlyGroup;
    platform::Ref<platform::Image> ImageOnly;
    platform::Ref<platform::GameObject> SpeechGroup;
    platform::Ref<platform::Text> txt_Dialog;
    platform::Ref<platform::Image> dialogBox;
    platform::Ref<platform::Image> EnemyAvar;
    platform::Ref<platform::Image> BoyfriendAvar;
    platform::Ref<platform::GameObject> AnimationGroup;
    platform::Ref<platform::Image> animImage;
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
