// The lane cover and the lane background on the headless song scene: the cover's height and
// edge for each side and scroll direction, the held keys that move it, and a default that
// shows and reorders nothing.
#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include "gameplay/LaneCover.h"
#include "gameplay/Song.h"
#include "menu/OptionsV2.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/render/InputEvent.h"
#include "platform/world/Camera.h"
#include "platform/world/SpriteRenderer.h"
#include "support/game/SongFixture.h"

using namespace testing_support;
using gameplay::LaneCover;
using gameplay::Song;

namespace {

LaneCover& CoverOf(SongSession& session) {
    platform::GameObject* object = session.Engine().FindObject("Lane cover");
    EXPECT_NE(object, nullptr);
    return *object->GetComponent<LaneCover>();
}

struct View {
    float bottom, top;
};
View ViewOf(const Song& song) {
    const float y = song.cameras.uiCamera->transform().Position().y;
    return {y - song.cameras._defaultZoom, y + song.cameras._defaultZoom};
}

void Key(SongSession& session, platform::render::InputEventType type, std::int32_t keycode) {
    session.Media().PushEvent(platform::render::KeyEvent(type, platform::render::Key::Other, keycode));
}

// A run of one long song under the given cover settings, its music playing.
struct CoveredRun {
    SongSession session{{OneSong({{true, {{6000, 1, 0}}}}, 12.0)}, 1000};
    CoveredRun(int percent, const char* side, bool downscroll, float background = 0) {
        menu::OptionsV2::laneCoverPercent = percent;
        EXPECT_TRUE(menu::OptionsV2::SetOption("laneCoverSide", side).Ok());
        menu::OptionsV2::SetDownscroll(downscroll);
        menu::OptionsV2::laneBackgroundOpacity = background;
        EXPECT_TRUE(session.StartFreePlay("Test_song"));
        EXPECT_TRUE(session.RunUntilMusic());
        session.Game().StepFrames(2);
    }
    ~CoveredRun() { menu::ResetSettingsToDefaults(); }
};

}  // namespace

TEST(LaneCover, CoversItsShareOfTheLanesFromItsEdge) {
    const struct {
        int percent;
        const char* side;
        bool downscroll;
        bool atTop;
    } cases[] = {
        {30, "receptors", false, true}, {30, "receptors", true, false}, {55, "entry", false, false},
        {55, "entry", true, true},      {100, "entry", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.percent) + "% " + c.side + (c.downscroll ? ", downscroll" : ""));
        CoveredRun run(c.percent, c.side, c.downscroll);
        Song& song = *run.session.Song();
        const LaneCover& cover = CoverOf(run.session);
        ASSERT_TRUE(cover.cover->Enabled());
        const auto bounds = cover.cover->Bounds();
        const View view = ViewOf(song);
        const float height = (view.top - view.bottom) * static_cast<float>(c.percent) / 100;
        if (c.atTop) {
            EXPECT_NEAR(bounds.min.y, view.top - height, 1e-3);
            EXPECT_GE(bounds.max.y, view.top);
        } else {
            EXPECT_NEAR(bounds.max.y, view.bottom + height, 1e-3);
            EXPECT_LE(bounds.min.y, view.bottom);
        }
        // Across all four of the player's lanes and no wider than them.
        const auto left = song.lanes.player1NoteSprites[0]->Bounds();
        const auto right = song.lanes.player1NoteSprites[3]->Bounds();
        EXPECT_NEAR(bounds.min.x, left.min.x, 1e-3);
        EXPECT_NEAR(bounds.max.x, right.max.x, 1e-3);
        // On the receptors' side the receptors stay over the cover; otherwise they keep their place.
        const int receptorOrder = song.lanes.player1NoteSprites[0]->sortingOrder;
        if (std::string(c.side) == "receptors") EXPECT_GT(receptorOrder, cover.cover->sortingOrder);
        else EXPECT_EQ(receptorOrder, 2);
        EXPECT_FALSE(cover.background->Enabled());
    }
}

TEST(LaneCover, NothingShowsOrMovesAtTheDefaults) {
    CoveredRun run(0, "receptors", false);
    Song& song = *run.session.Song();
    const LaneCover& cover = CoverOf(run.session);
    EXPECT_FALSE(cover.cover->Enabled());
    EXPECT_FALSE(cover.background->Enabled());
    for (const auto& receptor : song.lanes.player1NoteSprites) EXPECT_EQ(receptor->sortingOrder, 2);
}

TEST(LaneCover, TheBackgroundShowsAtItsOpacityBehindTheReceptors) {
    CoveredRun run(0, "receptors", false, 0.6f);
    Song& song = *run.session.Song();
    const LaneCover& cover = CoverOf(run.session);
    ASSERT_TRUE(cover.background->Enabled());
    EXPECT_FLOAT_EQ(cover.background->GetColor().a, 0.6f);
    EXPECT_LT(cover.background->sortingOrder, song.lanes.player1NoteSprites[0]->sortingOrder);
    const View view = ViewOf(song);
    EXPECT_LE(cover.background->Bounds().min.y, view.bottom);
    EXPECT_GE(cover.background->Bounds().max.y, view.top);
}

// Held, the keys move the cover's edge up or down the screen at a steady rate; letting go keeps
// the height for the run and for the next one.
TEST(LaneCover, HeldKeysMoveItsEdgeAndTheHeightIsKept) {
    using platform::render::InputEventType;
    const struct {
        const char* side;
        bool downscroll;
        std::int32_t key;
        float change;  // percent per held second
    } cases[] = {
        {"receptors", false, SDLK_PAGEDOWN, 40},  // a top cover grows downwards
        {"receptors", false, SDLK_PAGEUP, -40},
        {"entry", false, SDLK_PAGEUP, 40},        // a bottom cover grows upwards
        {"receptors", true, SDLK_PAGEDOWN, -40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.side) + (c.downscroll ? ", downscroll " : " ") + (c.key == SDLK_PAGEUP ? "up" : "down"));
        CoveredRun run(50, c.side, c.downscroll);
        Song& song = *run.session.Song();
        const LaneCover& cover = CoverOf(run.session);
        ASSERT_FLOAT_EQ(cover.Percent(), 50);
        Key(run.session, InputEventType::KeyDown, c.key);
        run.session.Game().StepFrames(500);
        EXPECT_NEAR(cover.Percent(), 50 + c.change / 2, 0.5f);
        EXPECT_EQ(song.settings.laneCoverPercent, 50) << "kept only once the key lets go";
        Key(run.session, InputEventType::KeyUp, c.key);
        run.session.Game().StepFrames(2);
        const int kept = static_cast<int>(50 + c.change / 2);
        EXPECT_EQ(song.settings.laneCoverPercent, kept);
        EXPECT_EQ(menu::OptionsV2::laneCoverPercent, kept) << "the next run starts with it";
        run.session.Game().StepFrames(200);
        EXPECT_NEAR(cover.Percent(), kept, 0.5f) << "still once the key is up";
    }
    // Held long, it stops at the ends.
    CoveredRun run(95, "receptors", false);
    Key(run.session, InputEventType::KeyDown, SDLK_PAGEDOWN);
    run.session.Game().StepFrames(1000);
    EXPECT_FLOAT_EQ(CoverOf(run.session).Percent(), 100);
}
