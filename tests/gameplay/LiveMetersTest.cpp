// The live meters show the run as it is judged: each press a tick at its error on the bar, the
// grade windows drawn at their edges, the counter and accuracy equal to the run's own totals,
// and "Early"/"Late" only after a hit that was not Sick.
#include <gtest/gtest.h>


#include "content/RunSummary.h"
#include "gameplay/LiveMeters.h"
#include "gameplay/Song.h"
#include "menu/OptionsV2.h"
#include "platform/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/Engine.h"
#include "platform/audio/AudioSource.h"
#include "support/HeadlessGame.h"
#include "support/game/SongFixture.h"

using namespace testing_support;
using gameplay::LiveMeters;
using gameplay::Song;

namespace {

// The newest tick's place on the bar, from its centre.
const platform::Image* NewestTick(const LiveMeters& meters, std::size_t hits) {
    return meters.ticks[(hits - 1) % LiveMeters::kTicks].Get();
}

float TickPlace(const platform::Image& tick) {
    return tick.gameObject().GetComponent<platform::RectTransform>()->anchoredPosition.x;
}

// The meters are off unless the player turns them on.
void TurnMetersOn() {
    for (const char* name : {"hitErrorBar", "judgementCounter", "earlyLate", "accuracyMeter"})
        ASSERT_TRUE(menu::OptionsV2::SetOption(name, "true").Ok());
}

TEST(LiveMeters, EachPressIsATickAtItsErrorOverTheGradeWindows) {
    // Notes 400 ms apart in the down lane, each pressed off by its case's error.
    const struct {
        int errorMs;  // positive: late
        int grade;
        const char* words;
    } cases[] = {
        {20, 0, ""},         // Sick: on time, nothing said
        {-20, 0, ""},
        {60, 1, "Late"},     // Good
        {-100, 1, "Early"},
        {140, 2, "Late"},    // Bad
        {-190, 3, "Early"},  // Shit
    };
    ChartSection section{true, {}};
    for (std::size_t i = 0; i < std::size(cases); ++i) section.notes.push_back({2000.0 + 400.0 * static_cast<double>(i), 1, 0});
    SongSession session({OneSong({section})}, 1000);
    TurnMetersOn();
    ASSERT_TRUE(session.StartFreePlay("Test_song"));
    ASSERT_TRUE(session.RunUntilMusic());
    session.Game().StepFrames(1);  // the meters lay themselves out once the music plays
    Song& song = *session.Song();
    LiveMeters* meters = song.hud.meters.Get();
    ASSERT_NE(meters, nullptr);
    ASSERT_NE(meters->bar, nullptr);
    const float width = meters->bar->sizeDelta.x;
    ASSERT_EQ(width, 420.0f);

    // The windows at 33.3, 125 and 150 ms and the hit range's 250 on each side of zero, on a
    // bar whose half is 250 ms: 210 px for 250 ms.
    const float expectedBands[] = {2 * 210 * 33.3333f / 250, 2 * 210 * 125.0f / 250, 2 * 210 * 150.0f / 250, 420};
    for (std::size_t grade = 0; grade < 4; ++grade) {
        ASSERT_NE(meters->windowBands[grade], nullptr);
        EXPECT_NEAR(meters->windowBands[grade]->sizeDelta.x, expectedBands[grade], 0.01f) << "grade " << grade;
        EXPECT_TRUE(meters->windowBands[grade]->gameObject().ActiveInHierarchy());
    }

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE("press " + std::to_string(cases[i].errorMs) + " ms");
        session.PressAt(1, 2000 + 400 * static_cast<long long>(i) + cases[i].errorMs);
        ASSERT_EQ(song.GetTally().grades[static_cast<std::size_t>(cases[i].grade)] > 0, true);
        const platform::Image* tick = NewestTick(*meters, i + 1);
        ASSERT_NE(tick, nullptr);
        EXPECT_TRUE(tick->gameObject().ActiveInHierarchy());
        // 20 ms late is 20/250 of the bar's half: 16.8 px right of zero.
        EXPECT_NEAR(TickPlace(*tick), 210.0f * static_cast<float>(cases[i].errorMs) / 250.0f, 0.01f);
        const platform::Color color = tick->GetColor();
        const platform::Color gradeColor = LiveMeters::GradeColor(cases[i].grade);
        EXPECT_EQ((std::array{color.r, color.g, color.b}), (std::array{gradeColor.r, gradeColor.g, gradeColor.b}));
        EXPECT_STREQ(meters->EarlyLateShown(), cases[i].words);
    }
    // Earlier ticks stay where their presses put them while they fade.
    EXPECT_NEAR(TickPlace(*NewestTick(*meters, 1)), 16.8f, 0.01f);
    EXPECT_LT(NewestTick(*meters, 1)->GetColor().a, NewestTick(*meters, std::size(cases))->GetColor().a);
    // A word is there only for a moment.
    session.Game().StepFrames(static_cast<int>(LiveMeters::kEarlyLateSeconds * 1000) + 5);
    EXPECT_STREQ(meters->EarlyLateShown(), "");
}

// Until the music starts every digit and word stands nearly clear, so each renders its picture
// before play; then the meters show only what the run has, at full strength.
TEST(LiveMeters, TheCountInWarmsEveryLabelThenPlayShowsOnlyTheRun) {
    SongSession session({OneSong({{true, {{2000, 0, 0}}}})}, 1000);
    TurnMetersOn();
    ASSERT_TRUE(session.StartFreePlay("Test_song"));
    session.Game().StepFrames(2);
    Song& song = *session.Song();
    ASSERT_FALSE(song.audio.musicSources->IsPlaying()) << "still in the count-in";
    const LiveMeters& meters = *song.hud.meters.Get();
    const platform::Text* seven = meters.counts[2].places[1][7].Get();
    EXPECT_TRUE(seven->gameObject().ActiveInHierarchy());
    EXPECT_LT(seven->GetColor().a, 0.01f);
    EXPECT_GT(seven->GetColor().a, 0.0f) << "clear would not be drawn at all";
    EXPECT_TRUE(meters.late->gameObject().ActiveInHierarchy());

    ASSERT_TRUE(session.RunUntilMusic());
    session.Game().StepFrames(1);
    EXPECT_FALSE(seven->gameObject().ActiveInHierarchy());
    EXPECT_FALSE(meters.late->gameObject().ActiveInHierarchy());
    EXPECT_EQ(meters.counts[2].Shown(), 0);
    const platform::Text* zero = meters.counts[2].places[3][0].Get();
    EXPECT_TRUE(zero->gameObject().ActiveInHierarchy());
    EXPECT_FLOAT_EQ(zero->GetColor().a, 1.0f);
    EXPECT_STREQ(meters.EarlyLateShown(), "");
}

TEST(LiveMeters, CounterAndAccuracyAreTheRunsOwnTotals) {
    // Five notes: Sick, Good, Bad, one let pass and one pressed far too early (a Shit).
    ChartSection section{true, {{2000, 0, 0}, {2400, 1, 0}, {2800, 2, 0}, {3200, 3, 0}, {4000, 0, 0}}};
    SongSession session({OneSong({section})}, 1000);
    TurnMetersOn();
    ASSERT_TRUE(session.StartFreePlay("Test_song"));
    ASSERT_TRUE(session.RunUntilMusic());
    Song& song = *session.Song();
    LiveMeters& meters = *song.hud.meters.Get();
    session.Game().StepFrames(2);
    for (const gameplay::DigitRow& count : meters.counts) EXPECT_EQ(count.Shown(), 0);
    EXPECT_TRUE(meters.accuracyNone->ActiveSelf()) << "no accuracy before a judged note";
    EXPECT_FALSE(meters.accuracyFigure->ActiveSelf());

    session.PressAt(0, 2005);
    session.PressAt(1, 2470);
    session.PressAt(2, 2940);
    ASSERT_TRUE(session.RunUntilClock(3500));  // the fourth note passes
    session.PressAt(0, 3820);
    session.Game().StepFrames(2);

    const content::RunSummary totals = song.Summary(false);
    EXPECT_EQ(totals.grades, (std::array<int, 4>{1, 1, 1, 1}));
    EXPECT_EQ(totals.misses, 1);
    for (std::size_t grade = 0; grade < 4; ++grade) EXPECT_EQ(meters.counts[grade].Shown(), totals.grades[grade]);
    EXPECT_EQ(meters.counts[4].Shown(), totals.misses);
    // (1 + 0.75 + 0.5 + 0.25) of five judged notes.
    EXPECT_DOUBLE_EQ(totals.accuracy, 50.0);
    EXPECT_TRUE(meters.accuracyFigure->ActiveSelf());
    EXPECT_FALSE(meters.accuracyNone->ActiveSelf());
    EXPECT_EQ(meters.accuracyDigits.Shown(), 5000) << "50.00 in hundredths";
}

TEST(LiveMeters, EachPartTurnsOffAndTheRunPlaysTheSame) {
    const ChartSection section{true, {{2000, 0, 0}, {2400, 1, 0}}};
    std::array<int, 4> gradesOn{}, gradesOff{};
    for (const bool on : {true, false}) {
        SongSession session({OneSong({section})}, 1000);
        for (const char* name : {"hitErrorBar", "judgementCounter", "earlyLate", "accuracyMeter"})
            ASSERT_TRUE(menu::OptionsV2::SetOption(name, on ? "true" : "false").Ok());
        ASSERT_TRUE(session.StartFreePlay("Test_song"));
        session.Game().StepFrames(2);
        {
            // Through the count-in too: a part turned off is never seen.
            const LiveMeters& counting = *session.Song()->hud.meters.Get();
            ASSERT_FALSE(session.Song()->audio.musicSources->IsPlaying());
            EXPECT_EQ(counting.bar->gameObject().ActiveInHierarchy(), on) << "count-in";
            EXPECT_EQ(counting.counter->gameObject().ActiveInHierarchy(), on) << "count-in";
            EXPECT_EQ(counting.accuracy->gameObject().ActiveInHierarchy(), on) << "count-in";
        }
        ASSERT_TRUE(session.RunUntilMusic());
        Song& song = *session.Song();
        session.PressAt(0, 2060);
        session.PressAt(1, 2390);
        session.Game().StepFrames(2);
        const LiveMeters& meters = *song.hud.meters.Get();
        EXPECT_EQ(meters.bar->gameObject().ActiveInHierarchy(), on);
        EXPECT_EQ(meters.counter->gameObject().ActiveInHierarchy(), on);
        EXPECT_EQ(meters.earlyLate->gameObject().ActiveInHierarchy(), on);
        EXPECT_EQ(meters.accuracy->gameObject().ActiveInHierarchy(), on);
        (on ? gradesOn : gradesOff) = song.GetTally().grades;
    }
    EXPECT_EQ(gradesOn, gradesOff);
    EXPECT_EQ(gradesOn, (std::array<int, 4>{1, 1, 0, 0}));
}

// A row of places shows the number, blank before its first digit (or zeros down to the
// places asked for), and holds a number too big to what it can show.
TEST(LiveMeters, ADigitRowShowsItsNumberFromItsOwnLabels) {
    testing_support::HeadlessGame game;
    gameplay::DigitRow row;
    for (int place = 0; place < 5; ++place) {
        std::array<platform::Ref<platform::Text>, 10> digits{};
        for (int d = 0; d < 10; ++d) {
            platform::GameObject& object = game.engine().CreateObject("Digit");
            digits[static_cast<std::size_t>(d)] = &object.AddComponent<platform::Text>();
            object.SetActive(false);
        }
        row.places.push_back(digits);
    }
    const struct {
        int value, minDigits, shown, placesShown;
    } cases[] = {{0, 1, 0, 1}, {7, 1, 7, 1}, {12345, 1, 12345, 5}, {305, 1, 305, 3}, {5, 3, 5, 3}, {10000, 3, 10000, 5},
                 {123456, 1, 99999, 5}, {-4, 1, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        row.Show(c.value, c.minDigits);
        EXPECT_EQ(row.Shown(), c.shown);
        int placesShown = 0;
        for (const auto& place : row.places) {
            int lit = 0;
            for (const auto& digit : place) lit += digit->gameObject().ActiveSelf() ? 1 : 0;
            EXPECT_LE(lit, 1) << "one digit a place";
            placesShown += lit;
        }
        EXPECT_EQ(placesShown, c.placesShown);
    }
}

}  // namespace
