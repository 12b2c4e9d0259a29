#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace content {

// The timing errors of judged presses (milliseconds, positive late) in fixed 10 ms bins from
// -250 to +250, the press window, with the sums their mean and spread come from. Adding a
// press allocates nothing; an error outside the range counts in the end bin on its side.
struct TimingHistogram {
    static constexpr int kBinMs = 10;
    static constexpr int kLowMs = -250;
    static constexpr int kBins = 50;

    std::array<int, kBins> counts{};
    // The same presses by grade (Sick, Good, Bad, Shit): a bin across a grade window holds two.
    std::array<std::array<int, 4>, kBins> gradeCounts{};
    int count = 0;
    double sumMs = 0;
    double sumSquaresMs = 0;

    // A press `errorMs` off, graded `grade` (0-3; another value counts it by time only).
    void Add(double errorMs, int grade = -1);
    // Another run's presses, as if they had been added here (a week's songs).
    void Merge(const TimingHistogram& other);
    // The presses added since this histogram was `earlier` (one song of a week).
    TimingHistogram Since(const TimingHistogram& earlier) const;
    double MeanMs() const;
    // The standard deviation of the errors about their mean; 0 with fewer than two presses.
    double SpreadMs() const;
    static int BinOf(double errorMs);
    // The lower edge of bin `bin`; EdgeMs(kBins) is the top of the last.
    static int EdgeMs(int bin) { return kLowMs + bin * kBinMs; }
};

// One finished run as the results panel shows it: a free-play song, or a story week summed
// over its songs. The song scene fills it; the menu shows it once.
struct RunSummary {
    bool week = false;
    std::string asset;  // the song's asset name, or the week's save name
    int difficulty = 0;
    int songs = 1;      // songs played in the run
    std::int64_t score = 0;
    std::array<int, 4> grades{};  // Sick, Good, Bad, Shit
    int misses = 0;       // all of them: the three below
    int missedNotes = 0;  // the player's note heads that went by
    int missedPieces = 0; // pieces of holds let go of
    int strayPresses = 0; // presses with no note to hit (ghost tapping off)
    int maxCombo = 0;
    int judgedNotes = 0;  // the player's note heads graded or missed
    double accuracy = 0;  // percent
    bool bot = false;
    bool noFail = false;    // a drained bar did not end it: kept, but not as a best
    bool practice = false;  // a practice run: nothing of it is kept, recorded or sent
    TimingHistogram timing;
    // The largest error of each grade, Sick, Good and Bad (beyond Bad is Shit).
    std::array<float, 3> gradeWindowsMs{};
    // The score history's row of the run (0: not stored), and whether it has a replay to watch.
    std::int64_t runId = 0;
    bool hasReplay = false;
    // A replay played back, not a run of the player's: nothing of it is stored.
    bool replay = false;
    // The run's clientRunId when it was queued for the score server; empty when it was not.
    std::string onlineRunId;
    double rate = 1.0;  // the music rate it was played at
};

}  // namespace content
