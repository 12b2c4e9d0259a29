// A run the bot plays: labelled "Bot Play" all through the song, and its results say exactly
// what is kept of it, which the stores then bear out.
#include <gtest/gtest.h>

#include "content/ScoreHistory.h"
#include "gameplay/Song.h"
#include "menu/MenuV2.h"
#include "menu/OptionsV2.h"
#include "menu/ResultsPanel.h"
#include "platform/GameObject.h"
#include "platform/Prefs.h"
#include "platform/ui/Text.h"
#include "support/game/SongFixture.h"

using namespace testing_support;

namespace {

// Looked up on each call and not kept, since scenes change during the test; it can be null, which
// the wait for the results checks first.
menu::MenuV2* Menu() { return menu::MenuV2::Instance.Get(); }

}  // namespace

TEST(BotPlay, TheSongIsLabelledAndTheResultsSayWhatIsKept) {
    const std::string chart = MakeChart(150, 2, {{true, {{2000, 0, 0}, {2400, 1, 0}}}});
    for (bool bot : {true, false}) {
        SCOPED_TRACE(bot ? "bot" : "player");
        SongSession session({Song4s("Test_song", chart)}, 100);
        // Set before the song starts, so that the whole run counts as the bot's.
        menu::OptionsV2::SetBotPlay(bot);
        ASSERT_TRUE(session.StartFreePlay("Test_song"));
        ASSERT_TRUE(session.RunUntilMusic());
        gameplay::Song& song = *session.Song();
        ASSERT_NE(song.hud.botPlayText, nullptr);
        // The label object exists in both runs; only whether it is active tells them apart.
        EXPECT_EQ(song.hud.botPlayText->gameObject().ActiveInHierarchy(), bot);
        if (bot) {
            EXPECT_EQ(song.hud.botPlayText->text, "Bot Play");
            // At 3000 ms both notes, at 2000 and 2400, are past, so the label is seen to outlast
            // the playing.
            ASSERT_TRUE(session.RunUntilClock(3000));
            EXPECT_TRUE(song.hud.botPlayText->gameObject().ActiveInHierarchy()) << "for the whole song";
        }
        // Each link is tested before the next is used, because this runs on frames where the menu
        // or its panel may not be there.
        ASSERT_TRUE(session.Game().RunUntil([] { return Menu() && Menu()->results.resultsPanel && Menu()->results.resultsPanel->IsOpen(); },
                                            10000));

        // The key is the song's name followed by its difficulty, 0 here; the fallback of -1 marks
        // a missing entry, so it differs from a kept 0.
        const int kept = platform::Prefs::Shared().GetInt("Test_song0", -1);
        EXPECT_EQ(kept, Menu()->results.resultsPanel->Shown().score) << "the High Score's key takes the run, bot or not";
        if (bot) {
            EXPECT_EQ(kept, 20);
        }
        auto standing = content::ScoreHistory::Shared().Standing(content::RunKind::Song, "Test_song", 0);
        ASSERT_TRUE(standing);
        const std::string note = Menu()->results.resultsPanel->noteText->text;
        if (bot) {
            // The same run whose score was just found in Prefs must leave no trace in the
            // standing, neither as a play nor as a best.
            EXPECT_EQ(standing.Value().plays, 0);
            EXPECT_FALSE(standing.Value().best);
            EXPECT_EQ(note, "Bot play: this score is kept as the High Score, not as your best run or a play");
        } else {
            // No key is pressed in this run, yet reaching the end counts as one play.
            EXPECT_EQ(standing.Value().plays, 1);
            EXPECT_EQ(note, "");
        }
    }
}
