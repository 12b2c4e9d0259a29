#include "server/GameRunVerifier.h"

#include "menu/RunSettings.h"
#include "replay/ReplayHeadless.h"
#include "server/RequestFields.h"

namespace server {
namespace {

Verdict Rejected(std::string reason) {
    Verdict verdict;
    verdict.reason = std::move(reason);
    return verdict;
}

}  // namespace

GameRunVerifier::GameRunVerifier(std::filesystem::path content, std::optional<std::filesystem::path> data,
                                 int framesPerSecond)
    : content_(std::move(content)), data_(std::move(data)), framesPerSecond_(framesPerSecond) {}

Verdict GameRunVerifier::Verify(const ClaimedRun& run) {
    if (!run.chartHeld) return Rejected("the server holds no chart with this SHA-256");
    // What the submission says about the run must be what the replay says: the replay is what
    // is re-played, the submission is what the board would show.
    replay::ReplayInput input;
    input.replay = run.replay;
    input.content = content_;
    input.data = data_;
    input.framesPerSecond = framesPerSecond_;
    const replay::ReplayOutcome outcome = replay::ReplayHeadless(input);
    if (!outcome.replay) return Rejected("the replay cannot be read: " + outcome.reason);
    const gameplay::Replay& recorded = *outcome.replay;
    if (recorded.chartHash != run.chartHash) return Rejected("the replay is of another chart than the one submitted");
    if (recorded.asset != run.asset || recorded.difficulty != run.difficulty)
        return Rejected("the replay is of another song or difficulty than the one submitted");
    if (recorded.settingsText != run.settings) return Rejected("the submitted settings differ from the replay's");
    const platform::Result<menu::RunSettings> settings = menu::RunSettingsFromText(run.settings);
    if (!settings) return Rejected("the run's settings cannot be read: " + settings.Error().message);
    if (settings.Value().botPlay) return Rejected("a run played by the bot is not ranked");
    if (settings.Value().FailModeOf() == menu::FailMode::NoFail) return Rejected("a no-fail run is not ranked");
    if (RateMilli(static_cast<double>(settings.Value().musicRate)) != run.rateMilli)
        return Rejected("the submitted rate differs from the replay's music rate");
    if (!outcome.Played()) return Rejected(outcome.reason);
    if (outcome.ended != "finished") return Rejected("the run did not reach the end of the song (" + outcome.ended + ")");

    Verdict verdict;
    verdict.score = outcome.score;
    verdict.accuracy = outcome.accuracy;
    verdict.maxCombo = outcome.maxCombo;
    if (outcome.score != run.claimedScore) {
        verdict.reason = "the claimed score " + std::to_string(run.claimedScore) + " is not what the replay scores (" +
                         std::to_string(outcome.score) + ")";
        return verdict;
    }
    // The replay carries the game's own count of the run; a re-play that counts otherwise means
    // the replay was made or changed by something other than the game.
    if (!outcome.matchesRecorded) {
        verdict.reason = "the replay's own record differs from its re-play: " + outcome.differences;
        return verdict;
    }
    verdict.verified = true;
    return verdict;
}

}  // namespace server
