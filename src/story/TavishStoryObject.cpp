/*
 * Plays a song's list of visual-novel steps, each awaited to its end before the next begins, then
 * closes the panel. Each kind of step turns on its own group under the panel and turns the others
 * off, so the groups never show together. For one song the routine lives on after the panel
 * closes, to fade the opponent when little of the song is left.
 */
#include "story/TavishStoryObject.h"

#include "animation/SpriteAnimator.h"
#include "gameplay/Song.h"
#include "platform/GameObject.h"
#include "platform/TweenHelpers.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace story {

void TavishStoryObject::Init(int index) {
    if (audioSourceText) audioSourceText->volume = settings.effectsVolume;
    StartScript(Script(index), "TavishStoryObject.Script");
}

// A null group hides all three layers, since no existing layer equals it.
void TavishStoryObject::ShowOnly(platform::GameObject* group) {
    for (platform::GameObject* layer : {ImageOnlyGroup.Get(), SpeechGroup.Get(), AnimationGroup.Get()})
        if (layer) layer->SetActive(layer == group);
}

platform::Routine TavishStoryObject::Script(int index) {
    OpenPanel();
    if (index < 0 || static_cast<std::size_t>(index) >= songs.size()) {
        Warn("songs holds " + std::to_string(songs.size()) + " entries, none for song " + std::to_string(index) +
             "; the song starts without its visual novel");
        if (StoryPanel) StoryPanel->gameObject().SetActive(false);
        StartSong();
        co_return;
    }
    // Each step is held by reference across its waits, so songs must not be changed while the
    // script runs.
    for (const VisualNovel& step : songs[static_cast<std::size_t>(index)].visualNovels) {
        switch (step.visualType) {
            case VisualType::ImageOnly: co_await ImageOnlyStep(step); break;
            case VisualType::Speech: co_await SpeechStep(step); break;
            case VisualType::Animation: co_await AnimationStep(step); break;
            default: break;
        }
    }
    if (EnemyAvar) EnemyAvar->gameObject().SetActive(false);
    co_await ClosePanel();

    if (index != 3) {
        co_await platform::WaitNextFrame();
        co_return;
    }
    // A missing song keeps this waiting instead of ending it. The song is fetched again below
    // because the pointer found here is not kept.
    co_await platform::WaitUntil([] {
        const gameplay::Song* song = gameplay::Song::instance.Get();
        return song && song->Checktime <= kOpponentFadeAt;
    });
    gameplay::Song* song = gameplay::Song::instance.Get();
    if (song && song->stage.opponentAnimator && song->stage.opponentAnimator->spriteRenderer)
        platform::DoFade(*song->stage.opponentAnimator->spriteRenderer, 0, 2);
}

platform::Routine TavishStoryObject::ImageOnlyStep(const VisualNovel& step) {
    ShowOnly(ImageOnlyGroup.Get());
    if (ImageOnly) {
        // An earlier step of this kind left the picture hidden at alpha 0.
        platform::Tweens().KillTarget(*ImageOnly);
        ImageOnly->sprite = step.imageOnlysprite;
        ImageOnly->SetColor(platform::Color::White());
        ImageOnly->gameObject().SetActive(true);
    }
    // The picture stays at full strength for timeShow, then fades during the one second waited
    // below: a timeShow of 3 makes the step last 4 seconds. The reference is tested again after
    // each wait because the object can go meanwhile.
    co_await platform::WaitSeconds(step.timeShow);
    if (ImageOnly) platform::DoFade(*ImageOnly, 0, 1);
    co_await platform::WaitSeconds(1.0);
    if (ImageOnly) ImageOnly->gameObject().SetActive(false);
}

platform::Routine TavishStoryObject::SpeechStep(const VisualNovel& step) {
    ShowOnly(SpeechGroup.Get());
    if (BoyfriendAvar) BoyfriendAvar->sprite = step.bfAvar;
    if (EnemyAvar) EnemyAvar->sprite = step.enemyAvar;
    if (dialogBox) {
        dialogBox->sprite = step.dialogBox;
        dialogBox->gameObject().SetActive(true);
    }
    if (txt_Dialog) txt_Dialog->SetColor(step.colorText.ToColor());
    // Replaces the typing sound set when the layout was built with this step's own.
    if (audioSourceText) audioSourceText->clip = step.audioText;
    isContinue = false;
    for (const DialogData& line : step.dialogDatas) {
        // The two flags are opposites, so just the speaker of the line is in sight.
        if (BoyfriendAvar) BoyfriendAvar->gameObject().SetActive(line.isBF);
        if (EnemyAvar) EnemyAvar->gameObject().SetActive(!line.isBF);
        co_await TypeLine(txt_Dialog, line.content);
    }
}

platform::Routine TavishStoryObject::AnimationStep(const VisualNovel& step) {
    ShowOnly(AnimationGroup.Get());
    if (animImage) {
        // As for pictures: an earlier animation step left the frame at alpha 0.
        platform::Tweens().KillTarget(*animImage);
        animImage->SetColor(platform::Color::White());
        animImage->gameObject().SetActive(true);
    }
    double delay = kFrameDelaySeconds;
    // The frames are spread over the sound: 3 seconds and 24 frames give 0.125 seconds each.
    // Without a sound kFrameDelaySeconds stays.
    if (step.audioAnim) {
        // With no frames there is nothing to pace: the sound plays and the fade starts at once.
        if (!step.animsprites.empty())
            delay = step.audioAnim->LengthSeconds() / static_cast<double>(step.animsprites.size());
        if (audioSourceText) audioSourceText->PlayOneShot(step.audioAnim);
    }
    for (const platform::SpritePtr& frame : step.animsprites) {
        // The wait comes before the frame, so the last frame appears as the sound's length runs
        // out, and the fade starts right after it.
        co_await platform::WaitSeconds(delay);
        if (animImage) animImage->sprite = frame;
    }
    if (animImage) platform::DoFade(*animImage, 0, 1).SetEase(platform::Ease::Linear);
    co_await platform::WaitSeconds(1.0);
    if (AnimationGroup) AnimationGroup->SetActive(false);
}

}  // namespace story
