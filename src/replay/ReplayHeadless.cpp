/*
 * Decodes a recorded run, plays it through the song scene on an engine with a manual clock and
 * headless media, and compares the figures it reaches with those the recording holds. Checks that
 * need no game state come first; then a guard resets the statics, and the engine, media and scenes
 * are built in that order. A hook on the engine's draw step copies the song's figures each frame,
 * because the song object may be gone when the loop ends. Early refusals leave through one helper
 * that keeps what the outcome already holds, such as the decoded replay.
 */
#include "replay/ReplayHeadless.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

#include "content/LoadingTransition.h"
#include "content/SceneId.h"
#include "content/ScoreHistory.h"
#include "gameplay/Song.h"
#include "platform/BuildVersion.h"
#include "platform/DataFolder.h"
#include "platform/Engine.h"
#include "platform/Prefs.h"
#include "platform/StaticReset.h"
#include "platform/assets/AssetPacks.h"
#include "platform/assets/Catalogue.h"
#include "platform/media/MediaBackend.h"
#include "scenes/SongScene.h"
#include "scenes/Scenes.h"

namespace replay {
namespace {

// The function-local static is constructed on first use, which the language makes thread-safe.
// ReplayHeadless holds this mutex for its whole length.
std::mutex& CallMutex() {
    static std::mutex mutex;
    return mutex;
}

// Back to the statics' defaults with the shared stores closed, when the call starts and when it
// ends however it ends: one re-play leaves nothing behind for the next.
class CleanSlate {
public:
    CleanSlate() { Clear(); }
    ~CleanSlate() { Clear(); }
    CleanSlate(const CleanSlate&) = delete;
    CleanSlate& operator=(const CleanSlate&) = delete;

private:
    static void Clear() {
        content::ScoreHistory::CloseShared();
        platform::Prefs::CloseShared();
        platform::ResetAllStatics();
    }
};

// Names each unequal figure with both values, joined by "; ". A played score of 1200 against a
// kept 1250 gives "score 1200 (recorded 1250)". An empty string means all figures agree, and the
// caller relies on that to decide the match.
std::string Differences(const ReplayOutcome& outcome, const gameplay::ReplayResult& recorded) {
    std::string out;
    auto differs = [&out](const char* what, const std::string& played, const std::string& kept) {
        out += (out.empty() ? "" : "; ") + std::string(what) + " " + played + " (recorded " + kept + ")";
    };
    auto number = [](auto value) { return std::to_string(value); };
    // Seventeen significant digits tell any two different doubles apart, so sums that differ only
    // in the last bit still print differently. The longest such text has 24 characters and fits
    // the buffer.
    auto precise = [](double value) {
        char text[40];
        std::snprintf(text, sizeof text, "%.17g", value);
        return std::string(text);
    };
    if (outcome.score != recorded.score) differs("score", number(outcome.score), number(recorded.score));
    // The order follows the index of the grades arrays; the loop below pairs name and count by
    // position.
    static constexpr const char* kGrades[] = {"sick", "good", "bad", "shit"};
    for (std::size_t g = 0; g < 4; ++g)
        if (outcome.grades[g] != recorded.grades[g]) differs(kGrades[g], number(outcome.grades[g]), number(recorded.grades[g]));
    if (outcome.misses != recorded.misses) differs("misses", number(outcome.misses), number(recorded.misses));
    if (outcome.maxCombo != recorded.maxCombo) differs("max combo", number(outcome.maxCombo), number(recorded.maxCombo));
    if (outcome.combo != recorded.combo) differs("combo", number(outcome.combo), number(recorded.combo));
    if (outcome.timing.count != recorded.timingCount)
        differs("graded presses", number(outcome.timing.count), number(recorded.timingCount));
    // Compared without a tolerance: the re-play must add up the very same doubles, so a difference
    // in the last bit is reported.
    if (outcome.timing.sumMs != recorded.timingSumMs) differs("timing sum", precise(outcome.timing.sumMs), precise(recorded.timingSumMs));
    if (outcome.timing.sumSquaresMs != recorded.timingSumSquaresMs)
        differs("timing sum of squares", precise(outcome.timing.sumSquaresMs), precise(recorded.timingSumSquaresMs));
    return out;
}

// Takes the outcome by value and hands it back, so fields filled before the refusal survive it.
ReplayOutcome Refuse(ReplayOutcome outcome, ReplayRefusal why, std::string reason) {
    outcome.refusal = why;
    outcome.reason = std::move(reason);
    return outcome;
}

// How the song's loading screen words a refusal it found (the chart, the settings).
ReplayRefusal RefusalOf(const std::string& error) {
    // The kind is told from the wording alone. If the loading screen's phrase changes, the refusal
    // silently becomes SongUnplayable, so the two must be changed together.
    if (error.find("another chart") != std::string::npos) return ReplayRefusal::ChartDiffers;
    if (error.find("settings do not read") != std::string::npos) return ReplayRefusal::SettingsUnreadable;
    return ReplayRefusal::SongUnplayable;
}

}  // namespace

ReplayOutcome ReplayHeadless(const ReplayInput& input) {
    // Taken before the guard below is made and therefore released after it: the closing reset
    // still runs under the lock.
    std::lock_guard lock(CallMutex());
    ReplayOutcome outcome;
    // Stands for every refusal before the frame loop starts.
    outcome.ended = "error";
    platform::Result<gameplay::Replay> decoded = gameplay::DecodeReplay(input.replay);
    if (!decoded) return Refuse(std::move(outcome), ReplayRefusal::Unreadable, decoded.Error().message);
    // Stored before the version is checked, so that a refusal for the version still carries the
    // decoded replay.
    outcome.replay = decoded.Value();
    const gameplay::Replay& replay = *outcome.replay;
    if (replay.gameVersion != platform::BuildVersion()) {
        return Refuse(std::move(outcome), ReplayRefusal::VersionDiffers,
                      "game version differs: the replay was recorded by version " + replay.gameVersion +
                          ", this is version " + std::string(platform::BuildVersion()));
    }
    // The rate is a divisor further down, so zero has to be turned away first. The upper bound of
    // 10000 means a step of 0.1 ms.
    if (input.framesPerSecond < 1 || input.framesPerSecond > 10000)
        return Refuse(std::move(outcome), ReplayRefusal::SongUnplayable, "the frame rate must be from 1 to 10000");

    // Declared before the engine and the media, so it is destroyed after both: the statics are
    // reset only once nothing built here is left to use them. This holds on every return below and
    // when an exception passes through.
    CleanSlate slate;
    try {
        if (input.data) platform::DataFolder::Set(*input.data);
        scenes::UseContent(input.content);
    } catch (const std::exception& error) {
        return Refuse(std::move(outcome), ReplayRefusal::SongUnplayable, error.what());
    }
    platform::Engine::Options engineOptions;
    engineOptions.clock = platform::Engine::ClockMode::Manual;
    // At 60 frames a second each frame advances the clock by 1/60 s, about 16.7 ms, however long
    // it really takes.
    engineOptions.manualStepSeconds = 1.0 / input.framesPerSecond;
    engineOptions.targetFrameRate = input.framesPerSecond;
    engineOptions.waitForBackgroundWork = true;
    auto engine = std::make_unique<platform::Engine>(engineOptions);
    platform::media::MediaOptions mediaOptions;
    mediaOptions.display = platform::media::Display::Headless;
    mediaOptions.layout = scenes::kLayoutSize;
    auto media = std::make_unique<platform::media::MediaBackend>(*engine, mediaOptions);
    scenes::RegisterScenes(*engine);
    // A song of a pack that is not installed yet comes at full speed: the frame clock outruns any pacing.
    platform::assets::AssetPacks::SetBandwidthLimit(0);
    // Nobody sees or hears a re-play: pictures are sized from their headers, sounds known by
    // their lengths, which is all its timing reads.
    platform::assets::Catalogue::Current().SetMediaDecoding(platform::assets::MediaDecoding::SizesOnly);
    scenes::BuildPersistentObjects(*engine);
    // Looked up only after the persistent objects are built; a null here ends the call as a
    // refusal.
    content::LoadingTransition* transition = content::LoadingTransition::instance.Get();
    if (!transition) return Refuse(std::move(outcome), ReplayRefusal::SongUnplayable, "the game could not be set up");
    // The song scene learns what to play from these fields, so they are filled before LoadScene is
    // called.
    transition->assetName = replay.asset;
    transition->packageName = scenes::PackOfSong(replay.asset);
    transition->curChartInt = replay.difficulty;
    transition->isStoryMode = false;
    // The input is a span that owns nothing, so the bytes are copied into a vector that the
    // transition shares.
    transition->replayToPlay = std::make_shared<const std::vector<std::uint8_t>>(input.replay.begin(), input.replay.end());
    content::LoadingTransition::LoadScene(*engine, content::SceneId::Song, content::HeldSong::Keep);

    const int songScene = content::BuildIndex(content::SceneId::Song);
    // songSeen lets the loop tell a song that has not opened yet from one that has already gone.
    bool songSeen = false, finished = false, dead = false;
    gameplay::PlayerStat stats;
    gameplay::Song::Tally tally;
    // The song scene's last figures, read after each frame: the scene is gone once the song ends.
    auto watch = [&] {
        // Null before the song opens and after it goes; returning early then keeps the last
        // figures read. The two flags below only ever turn true, so a later frame cannot take back
        // a finish or a death.
        gameplay::Song* song = gameplay::Song::instance.Get();
        if (!song) return;
        songSeen = true;
        stats = song->playerOneStats;
        tally = song->GetTally();
        outcome.timing = song->Timing();
        finished = finished || song->endSong;
        dead = dead || song->isDead;
    };
    // Kept so the hook can still call it and so it can be put back afterwards.
    auto originalDraw = engine->Hooks().draw;
    engine->Hooks().draw = [&] {
        watch();
        const std::optional<int> next = engine->PendingSceneIndex();
        // Once the song has been seen, only its figures matter, so a pending load of any other
        // scene is not built. A pending load of the song scene itself is left alone.
        if (songSeen && next && *next != songScene) engine->SkipBuildOfPendingLoad();
        if (originalDraw) originalDraw();
    };
    // A replay longer than the longest song the game plays is not one.
    constexpr double kLimitSeconds = 60.0 * 30;
    // Stands unless an error, a death or a finish replaces it below.
    outcome.ended = "timeout";
    std::string error;
    // The limit is in engine time and includes the frames spent loading: 1800 s at 60 frames a
    // second is about 108,000 frames.
    while (engine->TimeSinceStart() < kLimitSeconds) {
        engine->RunFrame();
        if (transition->ShowingError()) {
            error = transition->LastError();
            break;
        }
        const bool inSong = engine->ActiveSceneIndex() == songScene && gameplay::Song::instance;
        // Not being in the song is normal while it loads, so it ends the loop only after the song
        // has been seen.
        if (songSeen && !inSong) break;
        if (dead) break;
    }
    if (!error.empty()) {
        outcome.ended = "error";
        // The hook refers to local variables that are destroyed before the engine, so it is taken
        // off on this path as well as on the normal one.
        engine->Hooks().draw = originalDraw;
        return Refuse(std::move(outcome), RefusalOf(error), error);
    }
    // Death is tested first and gives the word when both flags are set.
    if (dead) outcome.ended = "dead";
    else if (finished) outcome.ended = "finished";
    // If the song was never seen, these are still the default figures.
    outcome.score = stats.currentScore;
    outcome.grades = tally.grades;
    outcome.misses = tally.misses;
    outcome.maxCombo = stats.highestCombo;
    outcome.combo = stats.currentCombo;
    // Without a finish and a stored summary, accuracy stays empty rather than zero.
    if (finished && transition->finishedRun) {
        outcome.summary = *transition->finishedRun;
        outcome.accuracy = outcome.summary.accuracy;
    }
    engine->Hooks().draw = originalDraw;
    outcome.differences = Differences(outcome, replay.result);
    // Equal figures are not enough: a run that stopped early does not match, even with no
    // differences listed.
    outcome.matchesRecorded = finished && outcome.differences.empty();
    // The partial figures and differences stay in the outcome, but the refusal makes Played()
    // false. A death gives "the replay did not finish the song (dead)".
    if (!finished) {
        outcome.refusal = ReplayRefusal::SongUnplayable;
        outcome.reason = "the replay did not finish the song (" + outcome.ended + ")";
    }
    return outcome;
}

}  // namespace replay
