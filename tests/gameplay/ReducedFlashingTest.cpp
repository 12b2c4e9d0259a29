// Reduced flashing in the song: the cameras' bop on every fourth beat keeps only a quarter of
// its depth; the run takes the setting like any other.
#include <gtest/gtest.h>

#include <algorithm>

#include "gameplay/Song.h"
#include "menu/OptionsV2.h"
#include "platform/world/Camera.h"
#include "support/game/SongFixture.h"

using namespace testing_support;
using gameplay::Song;

TEST(ReducedFlashing, TheBeatsCameraBopIsAQuarterAsDeep) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced" : "full");
        SongSession session({OneSong({{true, {{3000, 1, 0}}}})}, 1000);
        menu::OptionsV2::reducedFlashing = reduced;
        ASSERT_TRUE(session.StartFreePlay("Test_song"));
        ASSERT_TRUE(session.RunUntilMusic());
        Song& song = *session.Song();
        EXPECT_EQ(song.settings.reducedFlashing, reduced);
        // Beat 4 falls at 1600 ms (150 a minute); the bop is over 150 ms later.
        ASSERT_TRUE(session.RunUntilClock(1500));
        float ui = song.cameras._defaultZoom, stage = song.cameras.defaultGameZoom;
        for (int frame = 0; frame < 300; ++frame) {
            session.Game().StepFrames(1);
            ui = std::min(ui, song.cameras.uiCamera->orthographicSize);
            stage = std::min(stage, song.cameras.mainCamera->orthographicSize);
        }
        const float depth = reduced ? Song::kReducedBop : Song::kBop;
        EXPECT_NEAR(song.cameras._defaultZoom - ui, depth, 0.002f);
        EXPECT_NEAR(song.cameras.defaultGameZoom - stage, depth, 0.002f);
        EXPECT_FLOAT_EQ(song.cameras.uiCamera->orthographicSize, song.cameras._defaultZoom) << "back after the bop";
    }
    menu::ResetSettingsToDefaults();
}
