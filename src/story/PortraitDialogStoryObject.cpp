/*
 * Supplies the steps a portrait dialog is built from. A song index becomes an asset name, the name
 * selects a record, and each line of that record sets the portrait slots. When no record is found,
 * SkipCutscene closes the panel and starts the song, so the game does not stay stuck on the
 * dialog.
 */
#include "story/PortraitDialogStoryObject.h"

#include "content/LoadingTransition.h"
#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

namespace story {

std::string PortraitDialogStoryObject::AssetNameAt(int index) const {
    const content::LoadingTransition* transition = content::LoadingTransition::instance.Get();
    if (!transition || index < 0 || static_cast<std::size_t>(index) >= transition->ListStoryAssetName.size()) {
        Warn("song " + std::to_string(index) + " is not in the week's song list");
        return {};
    }
    return transition->ListStoryAssetName[static_cast<std::size_t>(index)];
}

// The result points into songDatas, so that vector must not change while a script still reads the
// record.
const KaldorSongData* PortraitDialogStoryObject::FindByName(const std::string& name) const {
    for (const KaldorSongData& data : songDatas)
        if (data.AssetName == name) return &data;
    return nullptr;
}

void PortraitDialogStoryObject::SetPortraits(const content::Speech& line, int slots, bool changeExpression) {
    for (int i = 0; i < slots && static_cast<std::size_t>(i) < Portraits.size(); ++i) {
        platform::Image* slot = Portraits[static_cast<std::size_t>(i)].Get();
        if (!slot) continue;
        // A charType outside the visited slots matches none of them, and they are all hidden.
        const bool speaking = i == line.charType;
        slot->gameObject().SetActive(speaking);
        if (!speaking || !changeExpression) continue;
        const auto set = static_cast<std::size_t>(i);
        // The sign is tested before the cast, because a negative index would become a huge
        // unsigned one.
        if (set < sprites.size() && line.index >= 0 && static_cast<std::size_t>(line.index) < sprites[set].sprites.size()) {
            slot->sprite = sprites[set].sprites[static_cast<std::size_t>(line.index)];
        } else {
            Warn("portrait slot " + std::to_string(i) + " has no expression " + std::to_string(line.index) +
                 "; it keeps its last picture");
        }
    }
}

void PortraitDialogStoryObject::SkipCutscene(const std::string& why) {
    Warn(why + "; the song starts without its dialog");
    if (StoryPanel) StoryPanel->gameObject().SetActive(false);
    StartSong();
}

}  // namespace story
