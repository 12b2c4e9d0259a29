// What a practice run shows: the sections and the note density from the chart, the seek bar,
// the section list and the loop's buttons, as the player uses them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>

#include "chart/VyxSong.h"
#include "content/LoadingTransition.h"
#include "gameplay/PracticeMap.h"
#include "gameplay/PracticePanel.h"
#include "gameplay/Song.h"
#include "menu/OptionsV2.h"
#include "platform/GameObject.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "support/game/SongFixture.h"

using namespace testing_support;
using gameplay::PracticePanel;
using gameplay::Song;

namespace {

// bpm 150, a step 100 ms: sections of 16 steps (1.6 s), the third only 8 steps long; the
// second is the opponent's with one note sent to the player (type 4), and the fourth's note
// comes before the 16 * 3 + 8 steps the lengths reach.
std::string FourSections() {
    // The player's notes are at 200, 800, 2000, 3300, 3900 and 4500, six in all, and only 1700 is
    // left to the opponent. The per-section counts, the density sum and the bot's grades below all
    // rest on these times, so moving one note changes several tests.
    return R"({"song":{"song":"t","bpm":150,"speed":2,"needsVoices":true,"player1":"bf","player2":"dad","notes":[)"
           R"({"mustHitSection":true,"lengthInSteps":16,"sectionNotes":[[200,0,0],[800,1,0]]},)"
           R"({"mustHitSection":false,"lengthInSteps":16,"sectionNotes":[[1700,0,0],[2000,4,0]]},)"
           R"({"mustHitSection":true,"lengthInSteps":8,"sectionNotes":[[3300,2,0]]},)"
           R"({"mustHitSection":true,"lengthInSteps":16,"sectionNotes":[[3900,3,0],[4500,0,0]]}]}})";
}

// The panel is looked up by its object's name in the loaded scene, so each test calls this only
// after StartFreePlay has succeeded.
PracticePanel& Panel(SongSession& session) {
    platform::GameObject* holder = session.Engine().FindObject("Practice");
    EXPECT_NE(holder, nullptr);
    return *holder->GetComponent<PracticePanel>();
}

}  // namespace

TEST(PracticeMap, SectionsStartWhereTheirLengthsOrFirstNotesPutThemAndCountThePlayersNotes) {
    const Vyxora::VyxSong chart(FourSections(), Vyxora::VyxSong::DataReadType::AsRawJson);
    // The 100 is the step in ms that goes with the chart's bpm: 60000 / 150 is a 400 ms beat, and
    // a step is a quarter of it.
    const auto sections = gameplay::PracticeSections(chart, 100);
    ASSERT_EQ(sections.size(), 4u);
    const float starts[] = {0, 1600, 3200, 3900};  // the last by its note: its lengths say 4000
    // The second section holds two notes but counts one: 1700 is the opponent's, and 2000 goes to
    // the player by its type 4.
    const int notes[] = {2, 1, 1, 2};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(sections[i].number, static_cast<int>(i) + 1);
        EXPECT_FLOAT_EQ(sections[i].startMs, starts[i]) << "section " << i + 1;
        EXPECT_EQ(sections[i].playerNotes, notes[i]) << "section " << i + 1;
    }
    // The times come as one ascending list across the sections, without the opponent's 1700. It is
    // the kind of list NoteDensity takes.
    EXPECT_EQ(gameplay::PlayerNoteTimes(chart), (std::vector<float>{200, 800, 2000, 3300, 3900, 4500}));
}

TEST(PracticeMap, TheDensityCountsEachTimeInItsStretch) {
    struct Case {
        const char* name;
        std::vector<float> times;
        std::vector<int> counts;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // With a length of 3000 and three stretches, each is 1000 ms wide and includes its start but
    // not its end, so 1000 counts in the second. Times outside the length are clamped rather than
    // dropped: -50 goes to the first stretch, 3000 and 9000 to the last. Only NaN is left out,
    // since no stretch can hold it.
    const Case cases[] = {
        {"one in each", {0, 1000, 2999}, {1, 1, 1}},
        {"on an edge: the later stretch", {1000, 2000}, {0, 1, 1}},
        {"past the ends: the end stretches", {-50, 3000, 9000}, {1, 0, 2}},
        {"not a time: nowhere", {nan, 500}, {1, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(gameplay::NoteDensity(c.times, 3000, 3), c.counts) << c.name;
    // A length of zero gives no width to divide by, yet the result still has the three stretches
    // asked for, all at zero, so a caller can index it as usual.
    EXPECT_EQ(gameplay::NoteDensity(std::vector<float>{1}, 0, 3), (std::vector<int>{0, 0, 0})) << "no length";
}

TEST(PracticePanel, IsHiddenInARunThatCounts) {
    // No practice request is put on the transition here, which is what sets this run apart from
    // those in the tests below.
    SongSession session({OneSong({{true, {{2000, 0, 0}}}})}, 100);
    ASSERT_TRUE(session.StartFreePlay("Test_song"));
    session.Game().StepFrames(2);
    PracticePanel& panel = Panel(session);
    EXPECT_FALSE(panel.barRoot->ActiveSelf());
    EXPECT_FALSE(panel.pausePart->ActiveSelf());
}

TEST(PracticePanel, ShowsTheChartsSectionsAndDensityAndPlaysFromWhereItIsAsked) {
    FixtureSong song;
    song.charts = {FourSections()};
    // Seven seconds runs past the last note at 4500 and gives the bar its scale: every position on
    // it below is a time divided by 7000.
    song.musicSeconds = 7.0;
    SongSession session({song}, 1000);
    // The request has to be in place before StartFreePlay. Left at its defaults it asks for no
    // loop, and the run is still a practice one.
    session.Transition()->practice = content::PracticeRequest{};
    ASSERT_TRUE(session.StartFreePlay("Test_song"));
    session.Game().StepFrames(2);
    PracticePanel& panel = Panel(session);
    Song& controller = *session.Song();
    EXPECT_TRUE(panel.barRoot->ActiveSelf());
    EXPECT_TRUE(panel.pausePart->ActiveSelf());
    EXPECT_DOUBLE_EQ(panel.LengthMs(), 7000.0) << "the bar is the music's length";

    // The density: every note of the player's once, the fullest stretch to the top.
    const std::vector<int>& density = panel.Density();
    // Counts and bins are paired by index in the loop below, so a difference in size has to stop
    // the test here.
    ASSERT_EQ(density.size(), panel.bins.size());
    EXPECT_EQ(std::accumulate(density.begin(), density.end(), 0), 6);
    float tallest = 0;
    for (std::size_t i = 0; i < density.size(); ++i) {
        const float height = panel.bins[i]->anchorMax.y;
        // A bin has height exactly when its stretch has notes: an empty stretch must be flat, and
        // a stretch with few notes must not vanish.
        EXPECT_EQ(height > 0, density[i] > 0) << "bin " << i;
        tallest = std::max(tallest, height);
    }
    EXPECT_FLOAT_EQ(tallest, 1.0f);

    // One entry per section, with its start and the player's notes in it.
    const auto& entries = panel.sectionList->transform().Children();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[3]->gameObject().GetComponentInChildren<platform::Text>(true)->text, "4   0:03.9   2 notes");

    ASSERT_TRUE(session.RunUntilMusic());
    // A section plays from its start, after the lead-in, and a restart goes back there.
    entries[2]->gameObject().GetComponent<platform::Button>()->onClick.Invoke();
    // The third section starts at 3200 and the lead-in is 2000 ms, so the clock goes to 1200 while
    // the position shown stays at 3200.
    EXPECT_EQ(session.ClockMs(), 3200 - 2000);
    EXPECT_FLOAT_EQ(controller.PracticePositionMs(), 3200) << "the bar waits at the section through the lead-in";
    ASSERT_TRUE(session.RunUntilClock(3500));
    controller.RestartSong();
    // The restart returns to the section's lead-in, 3200 - 2000, and not to the beginning of the
    // song, because the last place asked for is remembered.
    EXPECT_EQ(session.ClockMs(), 1200);

    // The bar's ends are the song's ends; a click plays from where it lands.
    const auto rect = panel.bar->ScreenRect();
    EXPECT_FLOAT_EQ(panel.TimeAtScreenX(rect.x), 0);
    EXPECT_FLOAT_EQ(panel.TimeAtScreenX(rect.Right()), 7000);
    EXPECT_FLOAT_EQ(panel.TimeAtScreenX(rect.x - 50), 0) << "clamped";
    // The middle of the bar is 3500 ms, so the clock lands at 1500, a lead-in before it.
    panel.PlayFrom(panel.TimeAtScreenX(rect.x + rect.w / 2));
    EXPECT_EQ(session.ClockMs(), 3500 - 2000);
}

TEST(PracticePanel, TheLoopButtonsMarkItsEndsWhereTheRunIs) {
    FixtureSong song;
    song.charts = {FourSections()};
    song.musicSeconds = 7.0;
    SongSession session({song}, 1000);
    session.Transition()->practice = content::PracticeRequest{};
    ASSERT_TRUE(session.StartFreePlay("Test_song"));
    ASSERT_TRUE(session.RunUntilMusic());
    PracticePanel& panel = Panel(session);
    Song& controller = *session.Song();
    EXPECT_FALSE(panel.markA->gameObject().ActiveSelf());

    ASSERT_TRUE(session.RunUntilClock(1400));
    panel.SetLoopStart();
    EXPECT_TRUE(panel.markA->gameObject().ActiveSelf());
    EXPECT_FALSE(panel.markB->gameObject().ActiveSelf());
    EXPECT_FALSE(controller.practice->loop) << "no loop before its end";
    // Only 200 ms have passed since the start was marked at 1400, half of the 400 ms beat a loop
    // needs at this bpm.
    ASSERT_TRUE(session.RunUntilClock(1600));
    panel.SetLoopEnd();
    EXPECT_FALSE(controller.practice->loop) << "shorter than a beat: refused";
    EXPECT_EQ(panel.loopText->text, "The loop's end must come a beat or more after its start");

    ASSERT_TRUE(session.RunUntilClock(3000));
    // The start is not marked again: the refused end left it at 1400, and 1400 to 3000 is four
    // beats, long enough to be taken.
    panel.SetLoopEnd();
    ASSERT_TRUE(controller.practice->loop);
    EXPECT_DOUBLE_EQ(controller.practice->loop->startMs, 1400);
    EXPECT_DOUBLE_EQ(controller.practice->loop->endMs, 3000);
    EXPECT_EQ(panel.loopText->text, "Loop 0:01.4 to 0:03.0");
    // The marks and the shade are placed by anchors, as fractions of the bar's width: 1400 / 7000
    // is 0.2 and 3000 / 7000 about 0.43.
    EXPECT_FLOAT_EQ(panel.markA->anchorMin.x, 1400.0f / 7000);
    EXPECT_FLOAT_EQ(panel.markB->anchorMin.x, 3000.0f / 7000);
    EXPECT_FLOAT_EQ(panel.loopShade->anchorMin.x, 1400.0f / 7000);
    EXPECT_FLOAT_EQ(panel.loopShade->anchorMax.x, 3000.0f / 7000);
    // The clock already stands at the loop's end, so a single frame is enough to send the run
    // round.
    session.Game().StepFrames(1);
    EXPECT_EQ(controller.PracticeLoopsPlayed(), 1) << "the run is at the end: it goes round";
    EXPECT_NEAR(panel.playhead->anchorMin.x, 1400.0f / 7000, 1e-6) << "the position waits at A through the lead-in";

    panel.ClearLoop();
    EXPECT_FALSE(controller.practice->loop);
    EXPECT_FALSE(panel.markA->gameObject().ActiveSelf());
    EXPECT_FALSE(panel.markB->gameObject().ActiveSelf());
    EXPECT_EQ(panel.loopText->text, "No loop");
}

TEST(PracticePanel, TheRateStepsPlayOnFromWhereTheRunIsAtTheNewRate) {
    FixtureSong song;
    song.charts = {FourSections()};
    song.musicSeconds = 7.0;
    SongSession session({song}, 1000);
    // The bot plays the notes, so the tally at the end shows whether chart and judging stay
    // together through the change of rate.
    menu::OptionsV2::SetBotPlay(true);
    session.Transition()->practice = content::PracticeRequest{};
    ASSERT_TRUE(session.StartFreePlay("Test_song"));
    ASSERT_TRUE(session.RunUntilMusic());
    PracticePanel& panel = Panel(session);
    Song& controller = *session.Song();
    EXPECT_EQ(panel.rateText->text, "Rate 1.0x");
    ASSERT_TRUE(session.RunUntilClock(2500));

    // Ten steps take the rate from 1.0 to 1.5. Each one plays on from the position, which stays at
    // 2500 through the lead-in, and not from the clock. Otherwise the second step would start from
    // 500 and the run would slip back by a lead-in at every press.
    for (int i = 0; i < 10; ++i) panel.StepRate(1);
    EXPECT_EQ(panel.rateText->text, "Rate 1.5x");
    EXPECT_DOUBLE_EQ(controller.MusicRate(), 1.5);
    EXPECT_FLOAT_EQ(controller.audio.musicSources->tempo, 1.5f);
    EXPECT_FLOAT_EQ(controller.audio.vocalSource->tempo, 1.5f);
    // 2500 less the 2000 ms lead-in is 500, however many steps were made.
    EXPECT_NEAR(controller.ChartClockMs(), 500, 1) << "from where it was, after the lead-in";
    EXPECT_NEAR(controller.audio.musicSources->Time(), 0.5, 0.002) << "the music with it";
    // The chart now runs at the rate: a second of real time is 1.5 s of it.
    const float before = controller.ChartClockMs();
    // At 1000 fps these frames make up one second of real time.
    session.Game().StepFrames(1000);
    EXPECT_NEAR(controller.ChartClockMs() - before, 1500, 2);
    // 4600 lies just past the last note at 4500, so every note still to come has been judged by
    // then.
    ASSERT_TRUE(session.Game().RunUntil([&] { return session.ClockMs() >= 4600; }, 20000));
    EXPECT_EQ(controller.GetTally().misses, 0) << "the bot hits every note at the new rate";
    // The lead-in passes over 800 and 2000 a second time, but they lie before 2500 and do not come
    // back. Only 3300, 3900 and 4500 are added to the three already hit.
    EXPECT_EQ(controller.GetTally().grades[0], 3 + 3) << "three before the change, the three from 2.5 s on after it";

    // Forty steps are more than the way down from 1.5 to 0.5 takes, so the surplus ones must leave
    // the rate at its limit.
    for (int i = 0; i < 40; ++i) panel.StepRate(-1);
    EXPECT_EQ(panel.rateText->text, "Rate 0.5x") << "held at the slowest";
    // At the limit the step reports false, which tells the caller that nothing changed.
    EXPECT_FALSE(controller.StepPracticeRate(-1));
}
