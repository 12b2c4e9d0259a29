/*
 * Plays the scene as one coroutine that Init starts: the enemy is hidden before the song begins,
 * and the wait on the song's remaining time holds back both the flash and the reveal.
 */
#include "story/ZanthorStoryObject.h"

#include "gameplay/Song.h"
#include "platform/TweenHelpers.h"
#include "platform/ui/Image.h"
#include "story/ScriptedScene.h"

namespace story {

void ZanthorStoryObject::Init(int) { StartScript(Script(), "ZanthorStoryObject.Script"); }

platform::Routine ZanthorStoryObject::Script() {
    co_await PlayVideo(video, onVideoStarted, onVideoEnded);
    co_await platform::WaitNextFrame();

    if (gameplay::Song* song = gameplay::Song::instance.Get()) {
        if (Intro) song->audio.startSound = Intro;
        song->HideEnemy();
    }
    StartSong();
    co_await platform::WaitUntil(RemainingAtMost(kAppearAt));
    if (image) {
        platform::Image* overlay = image.Get();  // the flash's target: the flash ends with it
        platform::Tweens().KillTarget(*overlay);
        const bool reduced = settings.reducedFlashing;
        // Normally the overlay reaches alpha 1 in 0.1 seconds, with reduced flashing 0.25 in 0.4;
        // both then fade out over 1.1.
        platform::DoFade(*overlay, reduced ? kReducedFlashAlpha : 1.0f, reduced ? kReducedFlashRiseSeconds : 0.1f)
            .OnComplete([overlay] { platform::DoFade(*overlay, 0, 1.1f); });
    }
    // Looked up again, since the song may have gone while the script was suspended.
    if (gameplay::Song* song = gameplay::Song::instance.Get()) song->ShowEnemy();
    co_await platform::WaitNextFrame();
}

}  // namespace story
