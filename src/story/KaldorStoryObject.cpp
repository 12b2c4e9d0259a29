/*
 * Plays a song's typed dialog, with an optional title card in front of it. Script opens the panel,
 * picks the record by asset name, awaits TitleCard if the name asks for it, types each line and
 * leaves through ClosePanel, which hands the song back.
 */
#include "story/KaldorStoryObject.h"

#include <string_view>

#include "platform/GameObject.h"
#include "platform/TweenHelpers.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

namespace story {

void KaldorStoryObject::Init(int index) {
    if (audioSourceText) audioSourceText->volume = settings.effectsVolume;
    StartScript(Script(index), "KaldorStoryObject.Script");
}

platform::Routine KaldorStoryObject::Script(int index) {
    OpenPanel();
    assetName = AssetNameAt(index);
    songData = FindByName(assetName);
    if (!songData) {
        // SkipCutscene has already hidden the panel and started the song, so the routine must end
        // here: going on to ClosePanel would start it a second time.
        SkipCutscene("no dialog for the song \"" + assetName + "\"");
        co_return;
    }
    if (assetName.find("sigma") != std::string::npos) co_await TitleCard();

    // A press during the title card sets isContinue, since isTexting is false then; left set, it
    // would carry the first line past its wait.
    isContinue = false;
    for (const content::Speech& line : songData->Dialogs) {
        SetPortraits(line, 3, true);
        if (DialogText) DialogText->text.clear();
        co_await TypeLine(DialogText, line.content);
    }
    co_await ClosePanel();
}

platform::Routine KaldorStoryObject::TitleCard() {
    if (BG_Speech) BG_Speech->SetActive(false);
    if (SigmaText) {
        // Laid out whole from the start: the centred card does not slide as it types.
        SigmaText->text.clear();
        SigmaText->layoutText.assign(kTitleCardText);
    }
    if (SigmaImage) {
        // A card faded out by an earlier run would otherwise show at alpha 0.
        SigmaImage->alpha = 1;
        SigmaImage->gameObject().SetActive(true);
    }
    const std::string_view card = kTitleCardText;
    // Unlike TypeLine, this loop does not look at isTexting, so a press cannot shorten it: 16
    // characters at 0.1 seconds take about 1.6 seconds.
    for (std::size_t at = 0; at < card.size();) {
        co_await platform::WaitSeconds(0.1);
        const std::size_t length = CodePointLength(card, at);
        if (SigmaText) SigmaText->text.append(card.substr(at, length));
        at += length;
    }
    co_await platform::WaitSeconds(2.0);
    if (SigmaImage) {
        platform::CanvasGroup* cardGroup = SigmaImage.Get();  // the fade's target: the fade ends with it
        platform::Tweens()
            .To([cardGroup] { return cardGroup->alpha; }, [cardGroup](float a) { cardGroup->alpha = a; }, 0, 1)
            .SetTarget(*cardGroup)
            .OnComplete([cardGroup] { cardGroup->gameObject().SetActive(false); });
    }
    // Half a second longer than the fade, so the speech background returns after the card has
    // gone.
    co_await platform::WaitSeconds(1.5);
    if (BG_Speech) BG_Speech->SetActive(true);
}

}  // namespace story
