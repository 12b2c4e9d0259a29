// Free play's hand-off to its search results: a song picked there becomes the chosen song as if
// picked from its bundle.
#include "content/MenuAsyncData.h"
#include "menu/MenuButtons.h"
#include "menu/MenuV2.h"
#include "platform/resources/Resources.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace menu {

void MenuV2::ChooseResult(int bundleID, int songID) {
    const content::BundleAsyncData* bundle = Bundle(bundleID);
    if (!bundle || songID < 0 || songID >= static_cast<int>(bundle->songs.size())) return;
    if (bundleID != freePlay.curBundleID) {
        freePlay.curBundleID = bundleID;
        HighlightBundle(bundleID < static_cast<int>(freePlay.ListBundleButton.size())
                            ? freePlay.ListBundleButton[static_cast<std::size_t>(bundleID)].Get()
                            : nullptr);
        if (platform::Image* cover = freePlay.songCoverImage.Get()) {
            const std::string picture = BundlePictureName(bundle->BundleName);
            cover->sprite = picture.empty() ? nullptr : platform::Resources::LoadSprite("WeekBG/" + picture);
            cover->SetEnabled(cover->sprite != nullptr);
        }
        if (platform::Text* description = freePlay.songDescriptionText.Get()) description->text = bundle->description;
    }
    // The bundle's own list is hidden behind the results: no ring there.
    HighlightSong(nullptr);
    ChangeSong(songID);
    RevealSelection();  // the bundle list shows the bundle marked
}

}  // namespace menu
