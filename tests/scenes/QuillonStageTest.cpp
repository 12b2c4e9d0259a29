// The Quillon week on the demo content, in the real song scene: the three characters who come
// to watch are placed on the snow behind the singers, not in the sky over the receptors.
#include <gtest/gtest.h>

#include <algorithm>

#include "ads/AdsOptions.h"
#include "animation/SpriteAnimator.h"
#include "content/LoadingTransition.h"
#include "content/SceneId.h"
#include "gameplay/Song.h"
#include "menu/MenuFixture.h"
#include "menu/OptionsV2.h"
#include "platform/render/Sprite.h"
#include "platform/world/SpriteRenderer.h"
#include "story/QuillonStoryObject.h"

namespace {

// Adds nothing to MenuFixture, which supplies content_, game_, OpenMenu() and Transition(); it
// only gives the test its own suite name.
class QuillonStage : public menu_test::MenuFixture {};

// The object must carry a SpriteRenderer. The box is that of the renderer's current state, so the
// skin has to be set before the call.
platform::render::WorldBounds BoundsOf(platform::GameObject& object) {
    return object.GetComponent<platform::SpriteRenderer>()->Bounds();
}

TEST_F(QuillonStage, TheWatchersStandOnTheSnowBehindTheSingers) {
    if (!std::filesystem::exists(content_ / "content.json")) GTEST_SKIP() << "no demo content";
    ads::AdsOptions::OverrideFill(platform::ads::AdFill::None);
    OpenMenu();
    menu::OptionsV2::SetBotPlay(true);
    content::LoadingTransition& transition = Transition();
    // These fields describe the week and are filled in before PlayStory() starts it: a list of one
    // song, with the chart counter at 0.
    transition.ListStoryAssetName = {"Quillon_hush"};
    transition.bundleName = "Quillon";
    transition.saveName = "weekQuillon";
    transition.curChartInt = 0;
    transition.PlayStory();
    auto song = [] { return gameplay::Song::instance.Get(); };
    ASSERT_TRUE(game_.RunUntil([&] { return song() && song()->songStarted; }, 60 * 30));
    // The setting is static, so it is switched back once the song runs rather than left on for
    // later tests.
    menu::OptionsV2::SetBotPlay(false);
    platform::GameObject* controller = Engine().FindObject("Quillon Story");
    ASSERT_NE(controller, nullptr);
    const auto* quillon = controller->GetComponent<story::QuillonStoryObject>();
    ASSERT_TRUE(quillon && quillon->hasCharacters);

    // The singers in their own skins, as the normal view shows them.
    song()->SetBFSkinDefault();
    const auto opponent = BoundsOf(song()->stage.opponentAnimator->gameObject());
    const auto boyfriend = BoundsOf(song()->stage.boyfriendAnimator->gameObject());
    // World y grows upwards, so min.y is the lower edge. Of the two singers the lower feet give
    // the floor, and the lower head gives the height limit below.
    const float floor = std::min(opponent.min.y, boyfriend.min.y);  // the singers' feet
    const float heads = std::min(opponent.max.y, boyfriend.max.y);
    for (const content::SceneAnims* watcher : {&quillon->Green, &quillon->Orange, &quillon->Purple}) {
        ASSERT_TRUE(watcher->anims && !watcher->anims->empty());
        const platform::SpritePtr& frame = watcher->anims->front();
        // The box is worked out from the watcher's first frame, position and scale instead of read
        // from a renderer, so the watcher need not be on stage at this moment.
        const auto bounds = platform::render::QuadBounds(frame->WorldSize(), frame->pivot, {watcher->pos.x, watcher->pos.y},
                                                         {watcher->scale.x, watcher->scale.y});
        SCOPED_TRACE(testing::Message() << "a watcher at x " << watcher->pos.x << ", from y " << bounds.min.y << " to "
                                        << bounds.max.y << "; the singers' feet at " << floor);
        // With the singers' feet at -3, for example, a watcher's lower edge may lie from -3.05 to
        // -1.5. The small slack below allows for rounding and frame edges.
        EXPECT_GE(bounds.min.y, floor - 0.05f) << "not sunk below the singers' feet";
        EXPECT_LE(bounds.min.y, floor + 1.5f) << "feet on the snow, a little further back than the singers";
        EXPECT_LE(bounds.max.y, heads + 0.5f) << "no taller on stage than the singers in front";
        EXPECT_LT(watcher->layer, 0) << "behind the singers";
    }
}

}  // namespace
