#pragma once

#include <string>
#include <vector>

#include "story/DialogStoryObject.h"
#include "story/StoryRecords.h"

namespace platform {
class Image;
}

namespace story {

// What the three portrait-dialog controllers share: the portrait slots, the typed label, the
// records and the choice of the record.
class PortraitDialogStoryObject : public DialogStoryObject {
public:
    PortraitDialogStoryObject() = default;
    PortraitDialogStoryObject(const PortraitDialogStoryObject&) = default;

    std::vector<platform::Ref<platform::Image>> Portraits;
    platform::Ref<platform::Text> DialogText;
    std::vector<PortraitSprite> sprites;
    std::vector<KaldorSongData> songDatas;

protected:
    // The song's asset name for `index`, or empty (with a warning) when the week has no such song.
    std::string AssetNameAt(int index) const;
    // The first record of that exact name, or nullptr.
    const KaldorSongData* FindByName(const std::string& name) const;
    // Shows slot charType with its expression `index` and hides the other slots among the first
    // `slots`. An expression outside the slot's set keeps the slot's last picture.
    void SetPortraits(const content::Speech& line, int slots, bool changeExpression);
    // Warns and hands the song back without a dialog.
    void SkipCutscene(const std::string& why);

    std::string assetName;
    const KaldorSongData* songData = nullptr;  // one of this controller's own records
};

}  // namespace story
