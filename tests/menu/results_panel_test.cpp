// What the results panel writes and draws for a given run, without a scene.
#include <gtest/gtest.h>

#include "menu/ResultsPanel.h"

namespace {

// The figures agree with one another: 50 + 12 + 3 + 1 graded notes and 4 misses make the 70 judged
// ones. Changing one of them means changing the texts expected below.
content::RunSummary SampleRun() {
    content::RunSummary run;
    run.asset = "Kaldor_bramble";
    run.difficulty = 2;
    run.score = 1234;
    run.grades = {50, 12, 3, 1};
    run.misses = 4;
    run.maxCombo = 41;
    run.judgedNotes = 70;
    run.accuracy = 81.785714;
    // The outer limits of the first three grades, in ms to either side; an error beyond the last
    // one falls in the fourth grade.
    run.gradeWindowsMs = {33.3f, 125.0f, 150.0f};
    for (double e : {-45.0, -5.0, 5.0, 15.0, 15.0, 105.0}) run.timing.Add(e);
    return run;
}

}  // namespace

TEST(ResultsPanel, TextsShowTheRunsFiguresAndTheChartsBestRun) {
    content::RunSummary run = SampleRun();
    platform::ChartStanding standing;
    standing.plays = 7;
    platform::ScoreRun best;
    best.score = 2000;
    best.accuracy = 95.5;
    best.maxCombo = 66;
    best.playedAt = "2026-12-20T18:30:00Z";
    standing.best = best;

    const menu::ResultsTexts texts = menu::MakeResultsTexts(run, "Bramble - Hard", standing);
    EXPECT_EQ(texts.title, "Bramble - Hard");
    EXPECT_EQ(texts.score, "Score: 1234");
    EXPECT_EQ(texts.grades[0], "Sick 50");
    EXPECT_EQ(texts.grades[1], "Good 12");
    EXPECT_EQ(texts.grades[2], "Bad 3");
    EXPECT_EQ(texts.grades[3], "Shit 1");
    EXPECT_EQ(texts.misses, "Misses 4");
    EXPECT_EQ(texts.maxCombo, "Max combo 41");
    EXPECT_EQ(texts.accuracy, "Accuracy 81.79%");
    // The six errors add up to 90, so the mean is 15. Their squared distances from it add up to
    // 12200, and the root of 12200 / 6 is 45.1: the spread divides by the count, not by the count
    // less one.
    EXPECT_EQ(texts.timing, "Mean error +15.0 ms (late)   Spread 45.1 ms");
    // Only the day of playedAt is shown; the time after the T is cut off.
    EXPECT_EQ(texts.best, "Best run: 2000, 95.50%, max combo 66, 2026-12-20");
    EXPECT_EQ(texts.plays, "Best score 2000   Plays 7");
    EXPECT_EQ(texts.note, "");

    // A week, early on average, by the bot, on a chart never played by the player.
    run.week = true;
    run.songs = 3;
    run.bot = true;
    // Emptied first, so that the single press of -30 is the whole sample: its mean is itself and
    // its spread is zero.
    run.timing = {};
    run.timing.Add(-30);
    // The accuracy still holds 81.785714, but with no judged notes it has no meaning and a dash is
    // shown.
    run.judgedNotes = 0;
    const menu::ResultsTexts week = menu::MakeResultsTexts(run, "Kaldor - Hard", {});
    EXPECT_EQ(week.title, "Week: Kaldor - Hard (3 songs)");
    EXPECT_EQ(week.timing, "Mean error -30.0 ms (early)   Spread 0.0 ms");
    EXPECT_EQ(week.accuracy, "Accuracy -");
    EXPECT_EQ(week.best, "Best run: none yet");
    EXPECT_EQ(week.plays, "Best score -   Plays 0");
    EXPECT_EQ(week.note, "Bot play: this run is not counted among yours");

    // With no presses there is nothing to divide by, so a sentence takes the place of the mean and
    // the spread.
    run.timing = {};
    EXPECT_EQ(menu::MakeResultsTexts(run, "x", {}).timing, "No judged presses");
}

TEST(ResultsPanel, BarsScaleToTheFullestBinAndTakeTheirGradesColour) {
    const content::RunSummary run = SampleRun();
    const auto heights = menu::HistogramBarHeights(run.timing, 200);
    // The two presses at 15 ms share the fullest bin, which gets the full height of 200; a bin
    // with one press gets half of it.
    EXPECT_FLOAT_EQ(heights[static_cast<std::size_t>(content::TimingHistogram::BinOf(15))], 200);  // two presses
    EXPECT_FLOAT_EQ(heights[static_cast<std::size_t>(content::TimingHistogram::BinOf(-45))], 100);
    EXPECT_FLOAT_EQ(heights[static_cast<std::size_t>(content::TimingHistogram::BinOf(105))], 100);
    int drawn = 0;
    for (float h : heights) drawn += h > 0;
    EXPECT_EQ(drawn, 5) << "only bins with presses get a bar";
    content::TimingHistogram many;
    many.Add(0);
    for (int i = 0; i < 1000; ++i) many.Add(100);
    // By scale alone the bar would be 200 * 1 / 1000 = 0.2 high; it is raised to 2. Bin 25 is the
    // one that holds an error of 0.
    EXPECT_FLOAT_EQ(menu::HistogramBarHeights(many, 200)[25], 2) << "a lone press still shows";
    EXPECT_FLOAT_EQ(menu::HistogramBarHeights({}, 200)[25], 0);

    // Each bin takes the colour of the grade its centre falls in.
    struct Case {
        double errorMs;
        int grade;
    };
    // The errors lie on both sides of the limits 33.3, 125 and 150, and early and late ones are
    // treated alike: 35 is just past the first limit and gives grade 1, -145 is still within the
    // third and gives grade 2.
    for (const Case c : {Case{5, 0}, Case{-25, 0}, Case{35, 1}, Case{-115, 1}, Case{135, 2}, Case{-145, 2}, Case{155, 3},
                         Case{-245, 3}}) {
        const platform::Color expected = menu::GradeColor(c.grade);
        const platform::Color got = menu::BinColor(run, content::TimingHistogram::BinOf(c.errorMs));
        EXPECT_TRUE(got.r == expected.r && got.g == expected.g && got.b == expected.b) << c.errorMs;
    }
}
