#pragma once

#include <string>
#include <vector>

#include "content/CatalogueRecords.h"
#include "platform/ui/UiEvent.h"
#include "story/DialogStoryObject.h"
#include "story/StoryRecords.h"

namespace platform {
class GameObject;
class Image;
}  // namespace platform

namespace story {

// A full-screen video, then one dialog with five speaker kinds, the same before every song.
class ZorvikStoryObject : public DialogStoryObject {
public:
    static constexpr std::size_t kSlots = 3;  // 0 opponent, 1 companion, 2 player

    ZorvikStoryObject() = default;
    ZorvikStoryObject(const ZorvikStoryObject&) = default;

    // Bound in the layout to what shows with the video (its subtitles).
    platform::UiEvent<> onVideoStarted;
    platform::UiEvent<> onVideoEnded;
    std::string video = "apple.mp4";
    std::vector<content::AudioClipPtr> audioClips;
    platform::Ref<platform::GameObject> ZorvikAvar;
    platform::Ref<platform::GameObject> BFAvar;
    platform::Ref<platform::Image> GFAvar;
    std::vector<platform::SpritePtr> GFSprite;
    platform::Ref<platform::Image> DialogBox;
    std::vector<platform::SpritePtr> DialogSprite;
    platform::Ref<platform::Text> DialogText;
    std::vector<DialogDataZorvik> DialogData;

    void Init(int index) override;

    // The speaker slot of a kind: 0 for the opponent, 2 for the player, 1 for the companions.
    static std::size_t SlotOf(CharType type);

private:
    platform::Routine Script();
};

}  // namespace story
