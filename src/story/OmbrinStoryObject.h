#pragma once

#include <vector>

#include "content/CatalogueRecords.h"
#include "story/AbstractStoryObject.h"

namespace story {

// Starts the song at once zoomed on the opponent's side, then, timed by the music left, hides
// and shows the opponent through three skin sets and ends on the song's own skin.
class OmbrinStoryObject : public AbstractStoryObject {
public:
    static constexpr std::size_t kSkinsPerSet = 5;
    static constexpr std::size_t kSets = 3;

    OmbrinStoryObject() = default;
    OmbrinStoryObject(const OmbrinStoryObject&) = default;

    std::vector<content::Anims> Skins;
    std::vector<platform::SpritePtr> IconPortrait;
    std::vector<platform::Color> HealthColors;

    void Init(int index) override;

    // True when the three sets, their portraits and colours are all authored.
    bool HasSkinSets() const;
    // The skin set being applied (tests).
    const std::vector<content::Anims>& CurrentSet() const { return anims; }

private:
    platform::Routine Script();
    // Fills `anims` with set `set` and gives it to the opponent.
    void ApplySet(std::size_t set);

    std::vector<content::Anims> anims;
};

}  // namespace story
