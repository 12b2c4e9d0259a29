// The song controller: adding a finished run to the score history.
#include "content/LoadingTransition.h"
#include "gameplay/Player.h"
#include "gameplay/Song.h"
#include "menu/OptionsV2.h"
#include "platform/Log.h"
#include "platform/Notice.h"
#include "platform/ScoreHistory.h"
#include "platform/Sha256.h"

namespace gameplay {

void Song::RecordRun(bool isStory) {
    content::LoadingTransition* transition = content::LoadingTransition::instance.Get();
    if (!transition) return;
    platform::ScoreRun run;
    run.kind = isStory ? platform::RunKind::Week : platform::RunKind::Song;
    run.asset = isStory ? transition->saveName : transition->assetName;
    run.difficulty = transition->curChartInt;
    if (runTotals_.chartHashes.size() == 1 && !isStory) {
        run.chartHash = runTotals_.chartHashes.front();
    } else {
        platform::Sha256 week;
        for (const std::string& hash : runTotals_.chartHashes) week.Add(hash + "\n");
        run.chartHash = week.FinishHex();
    }
    run.playedAt = platform::UtcNowText();
    run.score = playerOneStats.currentScore;
    run.grades = tally_.grades;
    run.misses = tally_.misses;
    run.maxCombo = playerOneStats.highestCombo;
    // Sick, Good, Bad and Shit count 100, 75, 50 and 25 percent; a missed note nothing.
    const int judged = runTotals_.graded + runTotals_.missedHeads;
    if (judged > 0) {
        const double points = 1.0 * run.grades[0] + 0.75 * run.grades[1] + 0.5 * run.grades[2] + 0.25 * run.grades[3];
        run.accuracy = 100.0 * points / judged;
    }
    if (runTotals_.graded > 0) run.meanErrorMs = runTotals_.errorSumMs / runTotals_.graded;
    run.bot = botPlay;
    const Player* player = Player::instance.Get();
    run.ghostTapping = player ? player->ghostTapping : menu::OptionsV2::GhostTapping();
    run.offsetMs = audioOffsetMs;
    // A run that cannot be written is held and written with the next one; play goes on.
    if (auto recorded = platform::ScoreHistory::Shared().Record(run); !recorded.ok()) {
        platform::Log::Warning("The run of " + run.asset + " is kept in memory until the score history can be written: " +
                               recorded.error().Text());
        platform::Notices::Post("history-held", "Your score history could not be saved yet. The game keeps the run and tries again.");
    }
}

}  // namespace gameplay
