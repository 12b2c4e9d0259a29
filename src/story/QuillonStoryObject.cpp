/*
 * Stages a scene inside the running song. Script saves the camera and stage state, sets up a
 * close-up on the player and starts the song; timed waits then drive the text and the cover, and
 * marks of remaining music drive the rest. At 183 the saved state is put back, and later marks
 * bring in extra characters through CharacterAppear. BlackScreen is shared between the opening
 * fade and those entrances.
 */
#include "story/QuillonStoryObject.h"

#include "animation/SpriteAnimator.h"
#include "gameplay/CameraMovement.h"
#include "gameplay/Song.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/TweenHelpers.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/world/Camera.h"
#include "story/ScriptedScene.h"

namespace story {

void QuillonStoryObject::Init(int) { StartScript(Script(), "QuillonStoryObject.Script"); }

platform::Routine QuillonStoryObject::Script() {
    platform::Engine& engine = gameObject().engine();
    gameplay::Song* song = gameplay::Song::instance.Get();
    gameplay::CameraMovement* camera = gameplay::CameraMovement::instance.Get();

    if (Light) {
        platform::GameObject& light = engine.Instantiate(*Light);
        light.transform.SetPosition({-3, 2.75f, 0});
        light.SetActive(true);
    }
    // Everything the close-up changes is read first; the 183 mark restores from these copies.
    const platform::Vector3 rememberedOffset = camera ? camera->playerOneOffset : platform::Vector3{};
    const platform::Vector3 rememberedOpponentOffset = camera ? camera->playerTwoOffset : platform::Vector3{};
    const float rememberedZoom = song ? song->cameras.defaultGameZoom : 5.0f;
    const bool companionOnStage = song && song->stage.girlfriendAnimator && song->stage.girlfriendAnimator->gameObject().ActiveSelf();
    if (song) {
        if (!SkinsBF.empty()) song->SetBFSkin(SkinsBF, Portrait, DeadPortrait);
        song->cameras.defaultGameZoom = 2.75f;
        if (song->cameras.mainCamera) song->cameras.mainCamera->orthographicSize = 2.75f;
        song->HideEnemy();
        // The player calls for the companion: she is not on stage until the normal view returns.
        SetCompanionShown(*song, false);
    }
    // The close-up stays on the player alone: the opponent's sections would swing the camera
    // over to the empty side and leave the player cut off at the edge.
    if (camera) camera->playerOneOffset = camera->playerTwoOffset = {1, -1.5f, -10};
    // Started only after the close-up is in place, so the song does not open on the normal view.
    StartSong();
    co_await platform::WaitSeconds(4.0);

    if (BF_text) BF_text->text = "GF...";
    co_await platform::WaitSeconds(2.0);
    if (BF_text) BF_text->text = "Where are you?";
    co_await platform::WaitSeconds(2.0);
    // Eight seconds in (4 + 2 + 2) the text goes; the cover starts to fade three seconds later, at
    // 11, and is gone at 12.
    if (BF_text) BF_text->gameObject().SetActive(false);
    co_await platform::WaitSeconds(3.0);
    if (BlackScreen) {
        platform::Image* cover = BlackScreen.Get();  // the fade's target: the fade ends with it
        platform::DoFade(*cover, 0, 1).OnComplete([cover, text = BF_text] {
            if (text) text->gameObject().SetActive(false);
            cover->gameObject().SetActive(false);
        });
    }

    co_await platform::WaitUntil(RemainingAtMost(195));
    song = gameplay::Song::instance.Get();
    if (song) {
        // The flag stays false from 195 down to 183, across the whole walk.
        song->songStarted = false;
        if (!BFScaredAnim.anims->empty()) song->SetBFIdleAnim(BFScaredAnim);
    }
    co_await platform::WaitUntil(RemainingAtMost(192));
    if (BlueWalk) {
        platform::RectTransform* walker = BlueWalk.Get();  // the walk's target: the walk ends with it
        // Activated before the tween, which moves it from wherever it was authored to x -2000 in 3
        // seconds and then hides it again.
        walker->gameObject().SetActive(true);
        platform::Tweens()
            .To([walker] { return walker->anchoredPosition.x; }, [walker](float x) { walker->anchoredPosition.x = x; },
                -2000, 3)
            .SetTarget(*walker)
            .OnComplete([walker] { walker->gameObject().SetActive(false); });
    }
    co_await platform::WaitUntil(RemainingAtMost(183));
    // The waits may have outlived the song or the camera, so both are looked up again.
    song = gameplay::Song::instance.Get();
    camera = gameplay::CameraMovement::instance.Get();
    if (song) {
        song->songStarted = true;
        song->SetBFSkinDefault();
        song->ShowEnemy();
        // Restores the remembered state instead of plain true, so a song that began without her
        // visible does not gain her here.
        SetCompanionShown(*song, companionOnStage);
        if (platform::Camera* main = song->cameras.mainCamera.Get()) {
            platform::Tweens()
                .To([main] { return main->orthographicSize; }, [main](float size) { main->orthographicSize = size; },
                    rememberedZoom, 0.5f)
                .SetTarget(*main)
                .OnComplete([song = platform::Ref<gameplay::Song>(song), rememberedZoom] {
                    // The default zoom stays at 2.75 until the camera has reached the old size.
                    // The song is held by a Ref because it may go within that half second.
                    if (song) song->cameras.defaultGameZoom = rememberedZoom;
                });
        } else {
            // Without a camera there is no tween to complete, so the value is restored at once.
            song->cameras.defaultGameZoom = rememberedZoom;
        }
    }
    if (camera) {
        camera->playerOneOffset = rememberedOffset;
        camera->playerTwoOffset = rememberedOpponentOffset;
    }

    // Tested only after the normal view is back, so missing characters cost nothing but their own
    // entrances.
    if (!hasCharacters) {
        Warn("the three appearing characters are not authored; they are left out");
        co_return;
    }
    co_await platform::WaitUntil(RemainingAtMost(115));
    CharacterAppear(Green);
    co_await platform::WaitUntil(RemainingAtMost(104));
    CharacterAppear(Orange);
    co_await platform::WaitUntil(RemainingAtMost(77));
    CharacterAppear(Purple);
}

void QuillonStoryObject::SetCompanionShown(gameplay::Song& song, bool shown) {
    if (song.stage.girlfriendAnimator) song.stage.girlfriendAnimator->gameObject().SetActive(shown);
}

// Covers the screen in black and lets it clear over 1.5 seconds while a new copy of SceneAnim is
// set up behind it. The cover comes before the checks, so it plays even when the character is left
// out.
void QuillonStoryObject::CharacterAppear(const content::SceneAnims& character) {
    if (BlackScreen) {
        // An opening fade still running would go on lowering the alpha and switch the cover off at
        // its end.
        platform::Tweens().KillTarget(*BlackScreen);
        BlackScreen->gameObject().SetActive(true);
        BlackScreen->SetColor({0, 0, 0, 1});
        platform::DoFade(*BlackScreen, 0, 1.5f);
    }
    if (!SceneAnim) return;
    if (!character.anims || character.anims->empty()) {
        Warn("an appearing character has no frames; it is left out");
        return;
    }
    platform::GameObject& copy = gameObject().engine().Instantiate(*SceneAnim);
    auto* animator = copy.GetComponent<Kinetto::SpriteAnimator>();
    if (!animator) return;
    auto animation = std::make_shared<Kinetto::SpriteAnimation>();
    // The animation gets its own frame list, so changing it later does not touch the authored
    // record.
    animation->Frames = std::make_shared<Kinetto::FrameList>(*character.anims);
    animation->FPS = 24;
    animation->SpriteAnimationType = Kinetto::SpriteAnimationType::Looping;
    animator->spriteAnimations.push_back(animation);
    copy.transform.SetPosition(character.pos);
    copy.transform.localScale = character.scale;
    // The animator's rest position has to match the place given to the copy above.
    animator->DefaultPosition = character.pos;
    if (auto* renderer = copy.GetComponent<platform::SpriteRenderer>()) renderer->sortingOrder = character.layer;
    // Switched on only once frames, place, scale and layer are set, so it is not shown half
    // prepared.
    copy.SetActive(true);
    animator->Play();
}

}  // namespace story
