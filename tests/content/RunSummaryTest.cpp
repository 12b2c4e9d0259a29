// The timing histogram a run keeps of its judged presses.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "content/RunSummary.h"

using content::TimingHistogram;

TEST(TimingHistogram, ErrorsFallInTenMillisecondBinsWithTheEndsCatchingTheRest) {
    struct Case {
        double errorMs;
        int bin;
    };
    // The bin is floor(ms / 10) + 25, held within 0 to 49. 33.0 gives 3 + 25 = 28 and -133.0 gives
    // -14 + 25 = 11. -0.01 lands in 24, so rounding goes down and not towards zero, and 250.0
    // would be 50 but is held at 49.
    const Case cases[] = {
        {0.0, 25},    {9.99, 25},    {10.0, 26},   {-0.01, 24},  {-10.0, 24}, {-10.01, 23},
        {-250.0, 0},  {-400.0, 0},   {249.9, 49},  {250.0, 49},  {1e9, 49},   {-1e9, 0},
        {33.0, 28},   {-133.0, 11},
    };
    for (const Case& c : cases) EXPECT_EQ(TimingHistogram::BinOf(c.errorMs), c.bin) << c.errorMs;
    EXPECT_EQ(TimingHistogram::EdgeMs(0), -250);
    EXPECT_EQ(TimingHistogram::EdgeMs(25), 0);
    EXPECT_EQ(TimingHistogram::EdgeMs(TimingHistogram::kBins), 250);
}

TEST(TimingHistogram, MeanSpreadAndAWeeksMergeOfItsSongs) {
    TimingHistogram empty;
    EXPECT_EQ(empty.MeanMs(), 0.0);
    EXPECT_EQ(empty.SpreadMs(), 0.0);

    TimingHistogram one, two;
    for (double e : {-20.0, 0.0, 20.0}) one.Add(e, 0);
    for (double e : {40.0, 60.0}) two.Add(e, 1);
    one.Add(std::numeric_limits<double>::quiet_NaN());  // not a press time: left out
    EXPECT_EQ(one.count, 3);
    EXPECT_NEAR(one.MeanMs(), 0.0, 1e-12);
    // The squares about the mean of 0 are 400 + 0 + 400 = 800, divided by all 3 presses and not by
    // 2.
    EXPECT_NEAR(one.SpreadMs(), std::sqrt(800.0 / 3), 1e-9);

    TimingHistogram week = one;
    week.Merge(two);
    TimingHistogram direct;
    // Grades follow the same split as in one and two, so the merged week must match this histogram
    // bin by bin and grade by grade.
    for (double e : {-20.0, 0.0, 20.0, 40.0, 60.0}) direct.Add(e, e < 30 ? 0 : 1);
    EXPECT_EQ(week.counts, direct.counts);
    EXPECT_EQ(week.gradeCounts, direct.gradeCounts);
    EXPECT_EQ(week.gradeCounts[static_cast<std::size_t>(TimingHistogram::BinOf(40))][1], 1);
    EXPECT_EQ(week.count, 5);
    EXPECT_NEAR(week.MeanMs(), 20.0, 1e-12);
    // About the mean of 20 the deviations are -40, -20, 0, 20 and 40, whose squares add up to
    // 4000. Averaging the two songs' spreads would not give this.
    EXPECT_NEAR(week.SpreadMs(), std::sqrt(4000.0 / 5), 1e-9);
    int total = 0;
    for (int c : week.counts) total += c;
    EXPECT_EQ(total, 5);

    // One song of the week: what was added after the first.
    const TimingHistogram second = week.Since(one);
    EXPECT_EQ(second.counts, two.counts);
    EXPECT_EQ(second.gradeCounts, two.gradeCounts);
    EXPECT_EQ(second.count, 2);
    EXPECT_NEAR(second.MeanMs(), 50.0, 1e-9);
    // 40 and 60 lie 10 either side of 50, so taking the first song away must restore the second
    // song's own spread.
    EXPECT_NEAR(second.SpreadMs(), 10.0, 1e-6);

    TimingHistogram single;
    single.Add(-7);
    EXPECT_EQ(single.SpreadMs(), 0.0) << "one press has no spread";
}
