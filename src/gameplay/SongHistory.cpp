// The song controller: the finished run's summary for the results panel, and the run added
// to the score history.
#include "content/LoadingTransition.h"
#include "content/Online.h"
#include "content/ScoreHistory.h"
#include "gameplay/Player.h"
#include "gameplay/Song.h"
#include "platform/Log.h"
#include "platform/Notice.h"
#include "platform/Sha256.h"

namespace gameplay {

double Song::AccuracyPercent() const {
    const int judged = JudgedNotes();
    if (judged <= 0) return 0;
    // Sick, Good, Bad and Shit count 100, 75, 50 and 25 percent; a missed note nothing.
    const auto& g = tally_.grades;
    const double points = 1.0 * g[0] + 0.75 * g[1] + 0.5 * g[2] + 0.25 * g[3];
    return 100.0 * points / judged;
}

content::RunSummary Song::Summary(bool isStory) const {
    content::RunSummary summary;
    summary.week = isStory;
    if (const content::LoadingTransition* transition = content::LoadingTransition::instance.Get()) {
        summary.asset = isStory ? transition->saveName : transition->assetName;
        summary.difficulty = transition->curChartInt;
    }
    summary.songs = static_cast<int>(runTotals_.chartHashes.size());
    summary.score = playerOneStats.currentScore;
    summary.grades = tally_.grades;
    summary.misses = tally_.misses;
    summary.missedNotes = runTotals_.missedHeads;
    summary.missedPieces = runTotals_.missedPieces;
    summary.strayPresses = runTotals_.strayPresses;
    summary.maxCombo = playerOneStats.highestCombo;
    summary.judgedNotes = JudgedNotes();
    summary.accuracy = AccuracyPercent();
    summary.bot = settings.botPlay;
    summary.noFail = settings.FailModeOf() == menu::FailMode::NoFail;
    summary.rate = MusicRate();
    summary.practice = IsPractice();
    summary.timing = runTotals_.timing;
    summary.gradeWindowsMs = {0.2f * safeZoneOffset, 0.75f * safeZoneOffset, 0.9f * safeZoneOffset};
    return summary;
}

void Song::RecordRun(bool isStory) {
    content::LoadingTransition* transition = content::LoadingTransition::instance.Get();
    if (!transition) return;
    const content::RunSummary summary = Summary(isStory);
    transition->finishedRun = summary;
    content::ScoreRun run;
    run.kind = isStory ? content::RunKind::Week : content::RunKind::Song;
    run.asset = summary.asset;
    run.difficulty = summary.difficulty;
    if (runTotals_.chartHashes.size() == 1 && !isStory) {
        run.chartHash = runTotals_.chartHashes.front();
    } else {
        platform::Sha256 week;
        for (const std::string& hash : runTotals_.chartHashes) week.Add(hash + "\n");
        run.chartHash = week.FinishHex();
    }
    run.playedAt = content::UtcNowText();
    run.score = summary.score;
    run.grades = summary.grades;
    run.misses = summary.misses;
    run.maxCombo = summary.maxCombo;
    run.accuracy = summary.accuracy;
    if (summary.timing.count > 0) run.meanErrorMs = summary.timing.MeanMs();
    run.bot = summary.bot;
    run.ghostTapping = settings.ghostTapping;
    run.offsetMs = settings.audioOffsetMs;
    run.noFail = summary.noFail;
    run.rate = summary.rate;
    // A free-play song keeps its replay; a week's songs are not kept one by one.
    std::vector<std::uint8_t> replay;
    const Player* player = Player::instance.Get();
    if (!isStory && player) {
        if (player->RecordingOverflowed()) {
            platform::Log::Warning("The run of " + run.asset + " had more presses than a replay keeps; it is kept without one");
        } else {
            replay = EncodeReplay(RecordedReplay());
            if (replay.empty()) platform::Log::Warning("The replay of " + run.asset + " is too large to keep; the run is kept without it");
        }
    }
    content::ScoreHistory& history = content::ScoreHistory::Shared();
    const bool hasReplay = !replay.empty();
    // A run that counts goes to the score server too, once the player has set one: the queue
    // keeps it until the server has answered for it. Bot, practice and no-fail runs never go.
    if (hasReplay && !isStory && !summary.bot && !summary.practice && !summary.noFail) {
        content::QueuedRun queued;
        queued.asset = run.asset;
        queued.difficulty = run.difficulty;
        queued.rate = settings.musicRate;
        queued.chartHash = run.chartHash;
        queued.settingsText = menu::RunSettingsText(settings);
        queued.replay = replay;
        queued.claimedScore = run.score;
        if (auto id = content::Online::Shared().QueueRun(std::move(queued))) transition->finishedRun->onlineRunId = *id;
    }
    // A run that cannot be written is held and written with the next one; play goes on.
    auto recorded = history.Record(run, std::move(replay));
    if (recorded.Ok()) {
        transition->finishedRun->runId = history.LastRecordedId();
        transition->finishedRun->hasReplay = hasReplay;
    } else {
        platform::Log::Warning("The run of " + run.asset + " is kept in memory until the score history can be written: " +
                               recorded.Error().Text());
        platform::Notices::Post("history-held", "Your score history could not be saved yet. The game keeps the run and tries again.");
    }
}

}  // namespace gameplay
