// The song controller: the run's replay, recorded from the player's presses or played back.
#include "content/LoadingTransition.h"
#include "gameplay/Player.h"
#include "gameplay/Song.h"
#include "platform/BuildVersion.h"
#include "platform/Log.h"

namespace gameplay {

// Takes a waiting replay into the run and, in the other direction, packs a run into a replay. The
// bytes come out of the loading transition and are decoded, then checked for the same game version
// and for settings that can be read; settings, playback and the player change only once all of
// that has passed. A refusal leaves playback null, the reason in playbackError_ and the run's own
// settings in force. This has to follow the reading of the settings and precede the layout, which
// already uses the replayed ones.
void Song::TakeReplayToPlay() {
    playback.reset();
    playbackError_.clear();
    if (Player* player = Player::instance.Get()) player->ReserveRecording(8192);
    content::LoadingTransition* transition = content::LoadingTransition::instance.Get();
    if (!transition || !transition->replayToPlay) return;
    // Moving the bytes out means a later scene start does not find the same replay again, while
    // this local pointer keeps them alive for decoding.
    const std::shared_ptr<const std::vector<std::uint8_t>> bytes = std::move(transition->replayToPlay);
    transition->replayToPlay.reset();
    platform::Result<Replay> decoded = DecodeReplay(*bytes);
    if (!decoded) {
        playbackError_ = "This replay cannot be played: " + decoded.Error().message + ".";
        return;
    }
    if (decoded.Value().gameVersion != platform::BuildVersion()) {
        // Another build may judge differently: its replay would not come out as it was played.
        playbackError_ = "This replay cannot be played: it was recorded by version " + decoded.Value().gameVersion +
                         " of the game, this is version " + std::string(platform::BuildVersion()) + ".";
        return;
    }
    platform::Result<menu::RunSettings> replaySettings = menu::RunSettingsFromText(decoded.Value().settingsText);
    if (!replaySettings) {
        playbackError_ = "This replay cannot be played: its settings do not read (" + replaySettings.Error().message + ").";
        return;
    }
    // The run plays, judges and draws as it was played; only the volumes stay the listener's.
    const menu::RunSettings own = settings;
    settings = replaySettings.Value();
    settings.instVolume = own.instVolume;
    settings.voicesVolume = own.voicesVolume;
    settings.effectsVolume = own.effectsVolume;
    // The settings text has been parsed by now, so the decoded replay can be moved from; the lines
    // below read playback instead.
    playback = std::make_shared<const Replay>(std::move(decoded.Value()));
    // Replayed presses are shown on the receptors, never the on-screen buttons.
    if (Player* player = Player::instance.Get()) player->PlayBack(&playback->presses);
    platform::Log::Line("Playing back a replay of " + playback->asset + " (" + std::to_string(playback->presses.size()) +
                        " presses)");
}

Replay Song::RecordedReplay() const {
    Replay replay;
    replay.gameVersion = std::string(platform::BuildVersion());
    // With several charts in the run, the last hash is kept. The empty test is needed because
    // back() on an empty vector is undefined.
    replay.chartHash = runTotals_.chartHashes.empty() ? std::string() : runTotals_.chartHashes.back();
    if (const content::LoadingTransition* transition = content::LoadingTransition::instance.Get()) {
        replay.asset = transition->assetName;
        replay.difficulty = transition->curChartInt;
    }
    replay.settingsText = menu::RunSettingsText(settings);
    if (const Player* player = Player::instance.Get()) replay.presses = player->RecordedPresses();
    replay.result.score = playerOneStats.currentScore;
    replay.result.grades = tally_.grades;
    replay.result.misses = tally_.misses;
    replay.result.maxCombo = playerOneStats.highestCombo;
    replay.result.combo = playerOneStats.currentCombo;
    replay.result.timingCount = runTotals_.timing.count;
    replay.result.timingSumMs = runTotals_.timing.sumMs;
    replay.result.timingSumSquaresMs = runTotals_.timing.sumSquaresMs;
    return replay;
}

}  // namespace gameplay
