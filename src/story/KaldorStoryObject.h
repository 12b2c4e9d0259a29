#pragma once

#include "story/PortraitDialogStoryObject.h"

namespace platform {
class GameObject;
}

namespace story {

// A typed dialog between three portraits before each song, the record chosen by the song's
// asset name; a song whose name holds "sigma" opens on the typed title card.
class KaldorStoryObject : public PortraitDialogStoryObject {
public:
    static constexpr const char* kTitleCardText = "3 weeks later...";

    KaldorStoryObject() = default;
    KaldorStoryObject(const KaldorStoryObject&) = default;

    platform::Ref<platform::GameObject> BG_Speech;
    platform::Ref<platform::CanvasGroup> SigmaImage;
    platform::Ref<platform::Text> SigmaText;

    void Init(int index) override;

private:
    platform::Routine Script(int index);
    platform::Routine TitleCard();
};

}  // namespace story
