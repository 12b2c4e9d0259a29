/*
 * Plays the video, then types the dialog line by line in one coroutine, with the speaker's slot
 * choosing the box sprite, the audio clip and which avatar is visible.
 */
#include "story/ZorvikStoryObject.h"

#include "platform/GameObject.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace story {

void ZorvikStoryObject::Init(int) { StartScript(Script(), "ZorvikStoryObject.Script"); }

std::size_t ZorvikStoryObject::SlotOf(CharType type) {
    if (type == CharType::enemy) return 0;
    if (type == CharType::boyfriend) return 2;
    return 1;
}

platform::Routine ZorvikStoryObject::Script() {
    co_await PlayVideo(video, onVideoStarted, onVideoEnded);
    co_await platform::WaitNextFrame();

    if (audioSourceText) audioSourceText->volume = settings.effectsVolume;
    // Checked before the panel opens, because the loop below indexes these lists without further
    // tests; with a short list the song still starts, so the week can be played.
    if (audioClips.size() < kSlots || DialogSprite.size() < kSlots || GFSprite.size() < kSlots) {
        Warn("audioClips, DialogSprite and GFSprite need three entries each (they hold " +
             std::to_string(audioClips.size()) + ", " + std::to_string(DialogSprite.size()) + ", " +
             std::to_string(GFSprite.size()) + "); the song starts without its dialog");
        StartSong();
        co_return;
    }
    OpenPanel();
    isContinue = false;
    for (const DialogDataZorvik& line : DialogData) {
        const std::size_t slot = SlotOf(line.charType);
        if (BFAvar) BFAvar->SetActive(line.charType == CharType::boyfriend);
        if (ZorvikAvar) ZorvikAvar->SetActive(line.charType == CharType::enemy);
        if (GFAvar) GFAvar->gameObject().SetActive(slot == 1);
        if (DialogBox) DialogBox->sprite = DialogSprite[slot];
        // Companion kinds index by enum value less one, so value 1 takes sprite 0 and value 3
        // takes sprite 2; a value above 3 would need more entries than the guard ensures.
        if (GFAvar && slot == 1) GFAvar->sprite = GFSprite[static_cast<std::size_t>(line.charType) - 1];
        if (audioSourceText) audioSourceText->clip = audioClips[slot];
        co_await TypeLine(DialogText, line.content);
    }
    co_await ClosePanel();
}

}  // namespace story
