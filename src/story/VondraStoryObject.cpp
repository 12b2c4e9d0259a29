/*
 * Types out the dialog lines of one song in order, setting the portraits before each line, and
 * closes the panel after the last; an index without a record skips the cutscene.
 */
#include "story/VondraStoryObject.h"

#include "platform/audio/AudioSource.h"
#include "platform/ui/Text.h"

namespace story {

void VondraStoryObject::Init(int index) {
    if (audioSourceText) audioSourceText->volume = settings.effectsVolume;
    StartScript(Script(index), "VondraStoryObject.Script");
}

platform::Routine VondraStoryObject::Script(int index) {
    OpenPanel();
    if (index < 0 || static_cast<std::size_t>(index) >= songDatas.size()) {
        SkipCutscene("songDatas holds " + std::to_string(songDatas.size()) + " dialogs, none for song " +
                     std::to_string(index));
        co_return;
    }
    // Points into songDatas, which must therefore stay unchanged while the lines are typed.
    songData = &songDatas[static_cast<std::size_t>(index)];
    isContinue = false;
    for (const content::Speech& line : songData->Dialogs) {
        SetPortraits(line, 2, false);
        if (DialogText) DialogText->text.clear();
        co_await TypeLine(DialogText, line.content);
    }
    co_await ClosePanel();
}

}  // namespace story
