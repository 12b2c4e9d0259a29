#pragma once

#include <string>

#include "content/CatalogueRecords.h"
#include "platform/ui/UiEvent.h"
#include "story/AbstractStoryObject.h"

namespace platform {
class Image;
}

namespace story {

// A full-screen video, then the song with the intro clip as its count-in; the opponent stays
// hidden until 118 seconds are left and then appears under a flash.
class ZanthorStoryObject : public AbstractStoryObject {
public:
    static constexpr float kAppearAt = 118;
    // With reduced flashing the overlay only tints the screen, and comes up slowly.
    static constexpr float kReducedFlashAlpha = 0.25f;
    static constexpr float kReducedFlashRiseSeconds = 0.4f;

    ZanthorStoryObject() = default;
    ZanthorStoryObject(const ZanthorStoryObject&) = default;

    // Bound in the layout to what shows with the video (its subtitles).
    platform::UiEvent<> onVideoStarted;
    platform::UiEvent<> onVideoEnded;
    std::string video = "rushcut.mp4";
    content::AudioClipPtr Intro;
    platform::Ref<platform::Image> image;

    void Init(int index) override;

private:
    platform::Routine Script();
};

}  // namespace story
