// The song scene places its four buttons where the layout editor saved them, and never where
// they could not be pressed; a week that forces a layout plays with it, free play with the
// player's own.
#include <gtest/gtest.h>

#include "content/LoadingTransition.h"
#include "gameplay/Song.h"
#include "menu/OptionsV2.h"
#include "platform/ui/RectTransform.h"
#include "support/game/SongFixture.h"

namespace {

using testing_support::SongSession;

std::string Chart() { return testing_support::MakeChart(120, 2, {{true, {{1000, 0, 0}}}}); }

TEST(SongButtons, SavedPlacesAreUsedAndKeptOnScreen) {
    SongSession session({{"Test_song", {Chart()}, 8.0, ""}});
    menu::OptionsV2::LoadOptionsData();
    menu::OptionsV2::LeftPos = {700, 420, 0};
    menu::OptionsV2::RightPos = {-500, 5000, 0};  // saved off screen by an older version
    menu::OptionsV2::ButtonSize = 200;
    ASSERT_TRUE(session.StartFreePlay("Test_song"));
    gameplay::Song& song = *session.Song();
    EXPECT_EQ(song.controls.LeftUI->anchoredPosition, (platform::Vector2{700, 420}));
    EXPECT_EQ(song.controls.LeftUI->sizeDelta, (platform::Vector2{200, 200}));
    EXPECT_EQ(song.controls.RightUI->anchoredPosition, (platform::Vector2{100, 720 - 100}));
}

TEST(SongButtons, AForcedWeekLayoutLastsForTheWeekOnly) {
    SongSession session({{"Test_song", {Chart()}, 8.0, ""}});
    menu::OptionsV2::LoadOptionsData();
    menu::OptionsV2::arrowPosition = 0;
    session.Transition()->forcedArrowPosition = 3;
    ASSERT_TRUE(session.StartWeek("Week", "weekTest", {"Test_song"}));
    EXPECT_FALSE(session.Song()->lanes.player2Notes->gameObject().ActiveSelf()) << "layout 3 hides the opponent's lanes";
    EXPECT_EQ(menu::OptionsV2::arrowPosition, 0);
    session.Transition()->forcedArrowPosition = -1;
    ASSERT_TRUE(session.StartFreePlay("Test_song"));
    EXPECT_TRUE(session.Song()->lanes.player2Notes->gameObject().ActiveSelf());
}

}  // namespace
