#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Result.h"

struct sqlite3;

namespace content {

enum class RunKind { Song, Week };

// One finished run as it is kept: the chart it was played on, what it scored and the settings
// that change play.
struct ScoreRun {
    RunKind kind = RunKind::Song;
    std::string asset;       // the song's asset name, or a week's save name
    int difficulty = 0;
    std::string chartHash;   // SHA-256 of the chart text (of a week: of its songs' chart hashes)
    std::string playedAt;    // UTC, "YYYY-MM-DDTHH:MM:SSZ"
    std::int64_t score = 0;
    std::array<int, 4> grades{};  // Sick, Good, Bad, Shit
    int misses = 0;
    int maxCombo = 0;
    double accuracy = 0;     // percent
    std::optional<double> meanErrorMs;  // positive is late; none without a graded hit
    bool bot = false;
    bool ghostTapping = false;
    int offsetMs = 0;        // the audio offset played with; runs kept before it was recorded read 0
    bool noFail = false;     // played where a drained bar did not end it: kept, but never a best
    std::int64_t id = 0;     // the row's id once stored (0 before)
    bool hasReplay = false;  // a replay is kept with the run (ScoreHistory::ReplayOf)
    double rate = 1.0;       // the music rate played at; runs kept before it was recorded read 1
};

// Whether two music rates are the same step (rates go in hundredths).
bool SameRate(double a, double b);

// The player's own runs of one chart (bot runs are not the player's): how many, and the best.
struct ChartStanding {
    int plays = 0;
    std::optional<ScoreRun> best;  // the highest score; of equal scores the first; never a no-fail run
};

// The standing of `asset` at `difficulty` played at the music rate `rate` among `runs`, oldest
// first: each rate has its own best and plays.
ChartStanding StandingOf(const std::vector<ScoreRun>& runs, RunKind kind, std::string_view asset, int difficulty,
                         double rate = 1.0);

std::string_view RunKindName(RunKind kind);
// The current time as ScoreRun::playedAt writes it.
std::string UtcNowText();

// Every finished run, in the table "score_history" of the preferences database. Each run is
// one committed transaction (write-ahead log, synchronous FULL), so a crash at any moment
// leaves every run that Record() acknowledged. A run that cannot be written is held in
// memory and written with the next one; nothing here throws.
class ScoreHistory {
public:
    // The history of the current data folder (opened again when the folder changes).
    static ScoreHistory& Shared();
    static void CloseShared();

    explicit ScoreHistory(const std::filesystem::path& databaseFile, int busyTimeoutMs = 1000);
    ~ScoreHistory();
    ScoreHistory(const ScoreHistory&) = delete;
    ScoreHistory& operator=(const ScoreHistory&) = delete;

    // `replay`: the run's encoded replay, kept with it (none when empty).
    platform::Result<void> Record(const ScoreRun& run, std::vector<std::uint8_t> replay = {});
    // The id of the run the last successful Record() stored.
    std::int64_t LastRecordedId() const { return lastRecordedId_; }
    // One stored run by id, and its replay's bytes; none when there is no such run (or replay).
    platform::Result<std::optional<ScoreRun>> Run(std::int64_t id) const;
    platform::Result<std::optional<std::vector<std::uint8_t>>> ReplayOf(std::int64_t id) const;
    // The stored runs, oldest first; only those of `asset` when it is given.
    platform::Result<std::vector<ScoreRun>> Runs(std::string_view asset = {}) const;
    // The standing of one chart over the stored runs and those held to be written.
    platform::Result<ChartStanding> Standing(RunKind kind, std::string_view asset, int difficulty, double rate = 1.0) const;
    // Runs not yet written, and why the last try failed (empty once one succeeds).
    std::size_t PendingCount() const { return pending_.size(); }
    const std::optional<platform::Error>& LastFailure() const { return lastFailure_; }
    const std::filesystem::path& File() const { return file_; }

private:
    // Opens for writing, or for reading only where the database cannot be written (a read-only
    // disk or folder), as the preferences store does.
    platform::Result<void> Open();
    platform::Result<void> OpenForReading();
    // Adds the columns later versions keep to a table an older version made.
    platform::Result<void> Upgrade();
    struct HeldRun {
        ScoreRun run;
        std::vector<std::uint8_t> replay;
    };
    platform::Result<void> Insert(const HeldRun& held);
    platform::Result<std::vector<ScoreRun>> Select(const std::string& where, std::string_view asset, std::int64_t id) const;
    platform::Result<void> WritePending();
    platform::Error Fail(std::string what) const;
    void CloseDb();

    std::filesystem::path file_;
    int busyTimeoutMs_;
    sqlite3* db_ = nullptr;
    bool hasOffset_ = false;  // the table has the offset column (an upgrade may have been refused)
    bool hasNoFail_ = false;  // the same for the no-fail mark
    bool hasReplay_ = false;  // the table has the replay column
    bool hasRate_ = false;    // the same for the music rate
    bool hasTable_ = true;    // false only in a read-only store without the table
    std::vector<HeldRun> pending_;
    std::int64_t lastRecordedId_ = 0;
    std::optional<platform::Error> lastFailure_;
};

}  // namespace content
