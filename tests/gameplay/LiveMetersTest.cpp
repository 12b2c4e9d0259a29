// The live meters show the run as it is judged: each press a tick at its error on the bar, the
// grade windows drawn at their edges, the counter and accuracy equal to the run's own totals,
// and "Early"/"Late" only after a hit that was not Sick.
#include <gtest/gtest.h>

#include <cstdio>

#include "content/RunSummary.h"
#include "gameplay/LiveMeters.h"
#include "gameplay/Song.h"
#include "menu/OptionsV2.h"
#include "platform/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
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
    ASSERT_TRUE(session.StartFreePlay("Test_song"));
    ASSERT_TRUE(session.RunUntilMusic());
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
        EXPECT_EQ(meters->earlyLate->text, cases[i].words);
    }
    // Earlier ticks stay where their presses put them while they fade.
    EXPECT_NEAR(TickPlace(*NewestTick(*meters, 1)), 16.8f, 0.01f);
    EXPECT_LT(NewestTick(*meters, 1)->GetColor().a, NewestTick(*meters, std::size(cases))->GetColor().a);
    // A word is there only for a moment.
    session.Game().StepFrames(static_cast<int>(LiveMeters::kEarlyLateSeconds * 1000) + 5);
    EXPECT_EQ(meters->earlyLate->text, "");
}

TEST(LiveMeters, CounterAndAccuracyAreTheRunsOwnTotals) {
    // Five notes: Sick, Good, Bad, one let pass and one pressed far too early (a Shit).
    ChartSection section{true, {{2000, 0, 0}, {2400, 1, 0}, {2800, 2, 0}, {3200, 3, 0}, {4000, 0, 0}}};
    SongSession session({OneSong({section})}, 1000);
    ASSERT_TRUE(session.StartFreePlay("Test_song"));
    ASSERT_TRUE(session.RunUntilMusic());
    Song& song = *session.Song();
    LiveMeters& meters = *song.hud.meters.Get();
    session.Game().StepFrames(2);
    EXPECT_EQ(meters.counter->text, "Sick 0\nGood 0\nBad 0\nShit 0\nMiss 0");
    EXPECT_EQ(meters.accuracy->text, "Accuracy -");

    session.PressAt(0, 2005);
    session.PressAt(1, 2470);
    session.PressAt(2, 2940);
    ASSERT_TRUE(session.RunUntilClock(3500));  // the fourth note passes
    session.PressAt(0, 3820);
    session.Game().StepFrames(2);

    const content::RunSummary totals = song.Summary(false);
    EXPECT_EQ(totals.grades, (std::array<int, 4>{1, 1, 1, 1}));
    EXPECT_EQ(totals.misses, 1);
    char counter[128];
    std::snprintf(counter, sizeof counter, "Sick %d\nGood %d\nBad %d\nShit %d\nMiss %d", totals.grades[0], totals.grades[1],
                  totals.grades[2], totals.grades[3], totals.misses);
    EXPECT_EQ(meters.counter->text, counter);
    // (1 + 0.75 + 0.5 + 0.25) of five judged notes.
    EXPECT_DOUBLE_EQ(totals.accuracy, 50.0);
    EXPECT_EQ(meters.accuracy->text, "Accuracy 50.00%");
}

TEST(LiveMeters, EachPartTurnsOffAndTheRunPlaysTheSame) {
    const ChartSection section{true, {{2000, 0, 0}, {2400, 1, 0}}};
    std::array<int, 4> gradesOn{}, gradesOff{};
    for (const bool on : {true, false}) {
        SongSession session({OneSong({section})}, 1000);
        for (const char* name : {"hitErrorBar", "judgementCounter", "earlyLate", "accuracyMeter"})
            ASSERT_TRUE(menu::OptionsV2::SetOption(name, on ? "true" : "false").Ok());
        ASSERT_TRUE(session.StartFreePlay("Test_song"));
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

}  // namespace
