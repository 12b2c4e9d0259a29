// What the results panel writes and draws for a given run, without a scene.
#include <gtest/gtest.h>

#include <cmath>

#include "menu/ResultsPanel.h"

namespace {

// Builds the run the tests share and alter where they need to. Its figures agree with each other:
// grades 50 + 12 + 3 + 1 make 66 hits, and the 4 misses bring that to the 70 judged notes.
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
    run.gradeWindowsMs = {33.3f, 125.0f, 150.0f};
    // Presses less than 33 ms off get grade 0 and the others grade 1, so only -45 and 105 carry
    // the second grade. The value 15 is added twice to give one bin two presses, which the bar
    // heights rely on.
    for (double e : {-45.0, -5.0, 5.0, 15.0, 15.0, 105.0}) run.timing.Add(e, std::abs(e) < 33 ? 0 : 1);
    return run;
}

}  // namespace

TEST(ResultsPanel, TextsShowTheRunsFiguresAndTheChartsBestRun) {
    content::RunSummary run = SampleRun();
    content::ChartStanding standing;
    standing.plays = 7;
    content::ScoreRun best;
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
    // The six errors sum to 90, so the mean is 15. Their squared distances from it (3600, 400,
    // 100, 0, 0, 8100) sum to 12200; divided by 6 that is about 2033, whose root is 45.1. The
    // divisor is the number of presses, not one less.
    EXPECT_EQ(texts.timing, "Mean error +15.0 ms (late)   Spread 45.1 ms");
    EXPECT_EQ(texts.windows,
              "<color=#73D9FF>Sick</color> to 33 ms   <color=#73FF80>Good</color> to 125 ms   <color=#FFBF4D>Bad</color> to 150 ms");
    EXPECT_EQ(texts.best, "Best run: 2000, 95.50%, max combo 66, 2026-12-20");
    EXPECT_EQ(texts.plays, "Best score 2000   Plays 7");
    EXPECT_EQ(texts.note, "");

    // A week, early on average, by the bot, on a chart never played by the player.
    run.week = true;
    run.songs = 3;
    run.bot = true;
    // The histogram is emptied first, so the one early press alone sets the mean and its spread is
    // zero.
    run.timing = {};
    run.timing.Add(-30);
    // With no judged notes the accuracy must print as a dash, even though the run still carries
    // 81.785714 from the sample.
    run.judgedNotes = 0;
    const menu::ResultsTexts week = menu::MakeResultsTexts(run, "Kaldor - Hard", {});
    EXPECT_EQ(week.title, "Week: Kaldor - Hard (3 songs)");
    EXPECT_EQ(week.timing, "Mean error -30.0 ms (early)   Spread 0.0 ms");
    EXPECT_EQ(week.accuracy, "Accuracy -");
    EXPECT_EQ(week.best, "Best run: none yet");
    EXPECT_EQ(week.plays, "Best score -   Plays 0");
    EXPECT_EQ(week.note, "Bot play: this score is kept as the Week Score, not as your best run or a play");
    // The same bot run outside a week: only the name of the score it is kept as may change in the
    // note.
    run.week = false;
    EXPECT_EQ(menu::MakeResultsTexts(run, "x", {}).note,
              "Bot play: this score is kept as the High Score, not as your best run or a play");
    run.week = true;

    run.timing = {};
    EXPECT_EQ(menu::MakeResultsTexts(run, "x", {}).timing, "No judged presses");

    // What is kept of a no-fail run and of a practice run, which the title names too.
    content::RunSummary song;
    song.noFail = true;
    EXPECT_EQ(menu::MakeResultsTexts(song, "Bramble - Hard", {}).note, "No fail: this run is kept as a play, not as your best run");
    // No fail is still set here, so this also pins the precedence: when both are on, the practice
    // note replaces the no-fail one.
    song.practice = true;
    const menu::ResultsTexts practice = menu::MakeResultsTexts(song, "Bramble - Hard", {});
    EXPECT_EQ(practice.title, "Practice: Bramble - Hard");
    EXPECT_EQ(practice.note, "Practice: nothing of this run is kept");
}

TEST(ResultsPanel, MissesThatWereNoNotesAreNamedAndAccuracySaysItIsOfNotes) {
    struct Case {
        int missedNotes, strayPresses, missedPieces;
        const char* notNotes;
        const char* accuracy;
    };
    // Missed notes alone add no text. One stray press or hold piece is enough to name them and to
    // add "of notes" to the accuracy. The counts cover zero, one and several, because a part with
    // zero is left out and one is written in the singular.
    const Case cases[] = {
        {4, 0, 0, "", "Accuracy 81.79%"},
        {0, 2, 0, "Not notes: 2 stray presses", "Accuracy 81.79% of notes"},
        {2, 1, 1, "Not notes: 1 stray press, 1 hold piece", "Accuracy 81.79% of notes"},
        {1, 0, 3, "Not notes: 3 hold pieces", "Accuracy 81.79% of notes"},
    };
    for (const Case& c : cases) {
        content::RunSummary run = SampleRun();
        run.missedNotes = c.missedNotes;
        run.strayPresses = c.strayPresses;
        run.missedPieces = c.missedPieces;
        // The total covers all three kinds, so the third case shows 2 + 1 + 1 = 4 misses while
        // only two of them are named as not notes.
        run.misses = c.missedNotes + c.strayPresses + c.missedPieces;
        const menu::ResultsTexts texts = menu::MakeResultsTexts(run, "Bramble - Hard", {});
        EXPECT_EQ(texts.misses, "Misses " + std::to_string(run.misses));
        EXPECT_EQ(texts.missesNotNotes, c.notNotes);
        EXPECT_EQ(texts.accuracy, c.accuracy);
    }
}

TEST(ResultsPanel, BarsScaleToTheFullestBinAndTakeTheirGradesColour) {
    const content::RunSummary run = SampleRun();
    // The bin of 15 holds two presses and is the fullest, so it takes the whole 200; bins with one
    // press take half.
    const auto heights = menu::HistogramBarHeights(run.timing, 200);
    EXPECT_FLOAT_EQ(heights[static_cast<std::size_t>(content::TimingHistogram::BinOf(15))], 200);  // two presses
    EXPECT_FLOAT_EQ(heights[static_cast<std::size_t>(content::TimingHistogram::BinOf(-45))], 100);
    EXPECT_FLOAT_EQ(heights[static_cast<std::size_t>(content::TimingHistogram::BinOf(105))], 100);
    int drawn = 0;
    for (float h : heights) drawn += h > 0;
    EXPECT_EQ(drawn, 5) << "only bins with presses get a bar";
    content::TimingHistogram many;
    many.Add(0);
    for (int i = 0; i < 1000; ++i) many.Add(100);
    // In proportion, one press against 1000 would be 200 / 1000 = 0.2 high; the bar is raised to
    // 2. Index 25 is the bin of a zero error, and with no presses at all it stays at 0.
    EXPECT_FLOAT_EQ(menu::HistogramBarHeights(many, 200)[25], 2) << "a lone press still shows";
    EXPECT_FLOAT_EQ(menu::HistogramBarHeights({}, 200)[25], 0);

    // A bin across a grade window is split by the grades its presses got, Sick at the bottom.
    content::TimingHistogram split;
    split.Add(31, 0);
    split.Add(36, 1);
    split.Add(38, 1);
    split.Add(-5, 0);
    split.Add(-5, 0);
    split.Add(-5, 0);
    // The errors 31, 36 and 38 share one bin, with one press of grade 0 and two of grade 1. Three
    // presses is also the fullest count, so its 300 splits into 100 and 200, while the bin of -5
    // gives all 300 to grade 0.
    const auto segments = menu::HistogramSegmentHeights(split, 300);
    const auto across = static_cast<std::size_t>(content::TimingHistogram::BinOf(35));
    EXPECT_FLOAT_EQ(segments[across][0], 100);
    EXPECT_FLOAT_EQ(segments[across][1], 200);
    EXPECT_FLOAT_EQ(segments[across][2] + segments[across][3], 0);
    EXPECT_FLOAT_EQ(segments[static_cast<std::size_t>(content::TimingHistogram::BinOf(-5))][0], 300);
}
