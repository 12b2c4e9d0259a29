/*
 * Runs a typed dialog before a song and then hands the song back. Init starts Script, which finds
 * the song's record by name and feeds its lines one by one to SetPortraits and TypeLine; without a
 * record it leaves early through SkipCutscene. Certain song names open on a picture and drop it at
 * a fixed line. Show and Hide only start their fades and return, so Script and Transformation add
 * their own waits to time the scene.
 */
#include "story/BrindleStoryObject.h"

#include "gameplay/CameraMovement.h"
#include "platform/GameObject.h"
#include "platform/TweenHelpers.h"
#include "platform/animator/StateAnimator.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

namespace story {
namespace {

enum class SubScene { None, Tolvane, Keshmir, Orvelle };

SubScene SubSceneOf(const std::string& name) {
    if (name == "Brindle_tolvane") return SubScene::Tolvane;
    if (name == "Brindle_keshmir") return SubScene::Keshmir;
    if (name == "Brindle_orvelle") return SubScene::Orvelle;
    return SubScene::None;
}

}  // namespace

void BrindleStoryObject::Init(int index) {
    if (audioSourceText) audioSourceText->volume = settings.effectsVolume;
    StartScript(Script(index), "BrindleStoryObject.Script");
}

void BrindleStoryObject::Show(const platform::Ref<platform::CanvasGroup>& shown, float time) {
    platform::CanvasGroup* group = shown.Get();  // the fade's target: the fade ends with it
    if (!group) return;
    // A Hide still fading this group would pull alpha down against the new fade and switch the
    // object off when it completes.
    platform::Tweens().KillTarget(*group);
    group->alpha = 0;
    group->interactable = true;
    group->gameObject().SetActive(true);
    platform::Tweens().To([group] { return group->alpha; }, [group](float a) { group->alpha = a; }, 1, time).SetTarget(*group);
}

void BrindleStoryObject::Hide(const platform::Ref<platform::CanvasGroup>& hidden, float time) {
    platform::CanvasGroup* group = hidden.Get();  // the fade's target: the fade ends with it
    if (!group) return;
    platform::Tweens().KillTarget(*group);
    // Input is cut at once, while the object stays active until the fade ends. The fade starts
    // from the current alpha, so a half-shown group does not jump.
    group->interactable = false;
    platform::Tweens()
        .To([group] { return group->alpha; }, [group](float a) { group->alpha = a; }, 0, time)
        .SetTarget(*group)
        .OnComplete([group] { group->gameObject().SetActive(false); });
}

void BrindleStoryObject::ShowSubScene(int index) {
    for (const platform::Ref<platform::GameObject>& picture : SubObjects)
        if (picture) picture->SetActive(false);
    // Index 1 gives picture 0 and index 3 gives picture 2; index 0 is held at picture 0, since -1
    // would turn into a huge number in the unsigned cast.
    const std::size_t picture = static_cast<std::size_t>(index - 1 > 0 ? index - 1 : 0);
    if (picture < SubObjects.size() && SubObjects[picture]) {
        SubObjects[picture]->SetActive(true);
    } else {
        Warn("SubObjects has no picture " + std::to_string(picture) + "; the sub-scene shows none");
    }
}

platform::Routine BrindleStoryObject::Script(int index) {
    OpenPanel();
    // The closing Hide of an earlier run left the panel non-interactable, and OpenPanel restores
    // only alpha and the active state.
    if (StoryPanel) StoryPanel->interactable = true;
    assetName = AssetNameAt(index);
    songData = FindByName(assetName);
    if (!songData) {
        SkipCutscene("no dialog for the song \"" + assetName + "\"");
        co_return;
    }
    const SubScene scene = SubSceneOf(assetName);
    if (scene != SubScene::None) {
        if (SubOB) {
            platform::Tweens().KillTarget(*SubOB);
            SubOB->alpha = 1;
            SubOB->gameObject().SetActive(true);
        }
        ShowSubScene(index);
        if (Speech) {
            platform::Tweens().KillTarget(*Speech);
            Speech->gameObject().SetActive(false);
        }
        co_await platform::WaitSeconds(index == 3 ? 0.5 : 2.0);
        if (DialogText) DialogText->text.clear();
        Show(Speech, 0.5f);
    }

    // A press during the opening wait sets isContinue, which would make the first line go on as
    // soon as it was typed.
    isContinue = false;
    const auto& lines = songData->Dialogs;
    for (std::size_t j = 0; j < lines.size(); ++j) {
        // j counts from 0, so this break comes before the twelfth line. The 1.5 second wait
        // outlasts the one-second fades by half a second.
        if (scene == SubScene::Tolvane && j == 11) {
            Hide(Speech, 1);
            Hide(SubOB, 1);
            co_await platform::WaitSeconds(1.5);
            Show(Speech, 0.5f);
        }
        if (scene == SubScene::Keshmir && j == 7) {
            Hide(Speech, 0.5f);
            Hide(SubOB, 0.5f);
            co_await platform::WaitSeconds(1.5);
            Show(Speech, 0.5f);
        }
        if (scene == SubScene::Orvelle && j == 10) co_await Transformation();
        SetPortraits(lines[j], 3, true);
        if (DialogText) DialogText->text.clear();
        co_await TypeLine(DialogText, lines[j].content);
    }

    Hide(StoryPanel, 1);
    co_await platform::WaitSeconds(1.0);
    if (StoryPanel) StoryPanel->gameObject().SetActive(false);
    StartSong();
}

// Script awaits this, so its next line starts typing only after 0.5 + 0.5 + 4.15 = 5.15 seconds of
// waits, while Speech is still fading in.
platform::Routine BrindleStoryObject::Transformation() {
    Hide(Speech, 0.5f);
    co_await platform::WaitSeconds(0.5);
    Show(OrvelleCG, 0.5f);
    co_await platform::WaitSeconds(0.5);
    if (gameplay::CameraMovement* camera = gameplay::CameraMovement::instance.Get()) camera->focusOnPlayerOne = false;
    if (OrvelleAnim) OrvelleAnim->Play("Orvelle");
    if (audioSourceText && OrvelleTransform) audioSourceText->PlayOneShot(OrvelleTransform);
    co_await platform::WaitSeconds(4.15);
    Hide(SubOB, 0.5f);
    Show(Speech, 1);
}

}  // namespace story
