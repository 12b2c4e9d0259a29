// The song controller: seeking within a run, and practice (its start, its loop, its restart).
#include <algorithm>
#include <cmath>
#include <variant>

#include "gameplay/NoteBehaviour.h"
#include "gameplay/NoteObject.h"
#include "gameplay/Song.h"
#include "menu/SettingsTable.h"
#include "platform/audio/AudioSource.h"

namespace gameplay {

bool Song::CanDie() const { return !IsPractice() && settings.FailModeOf() != menu::FailMode::NoFail; }

void Song::SeekTo(float chartMs, float notesFromMs) {
    // The song clock is the music's position; the chart runs the audio offset behind it.
    const double songMs = std::max(0.0, static_cast<double>(chartMs) + settings.audioOffsetMs * MusicRate());
    for (platform::AudioSource* source : {audio.musicSources.Get(), audio.vocalSource.Get()}) {
        if (!source) continue;
        // Music that has played to its end stands stopped: it plays again from the new place.
        if (songStarted && !isDead && !source->IsPlaying() && !source->IsPaused()) source->Play();
        source->SetTime(songMs / 1000.0);
    }
    if (audio.vocalSource) audio.vocalSource->mute = false;
    stopwatch.SeekTo(songMs);

    for (auto* side : {&player1NotesObjects, &player2NotesObjects}) {
        for (auto& lane : *side) {
            while (!lane.empty()) RemoveAndRelease(*lane.back());
        }
    }
    // A hold whose head is before the point goes with it: its pieces would be no one's to hit.
    for (NoteBehaviour& spawner : _noteBehaviours) spawner.count = spawner.TimeMs() < notesFromMs ? 1 : 0;
    IndexSpawners();

    playerOneStats.currentCombo = 0;
    endSong = false;
    Checktime = 1000;
    // The singers and the camera take up the beat where the music now is, not every beat between.
    currentBeat = beatMs_ > 0.0 && std::isfinite(beatMs_)
                      ? static_cast<int>(std::max(0.0, std::floor(static_cast<double>(chartMs) / beatMs_)))
                      : currentBeat;
    ForgetNoteFrame();
}

void Song::PracticeSeek(float fromMs) {
    fromMs = std::max(0.0f, fromMs);
    practiceFromMs_ = fromMs;
    SeekTo(std::max(0.0f, fromMs - kPracticeLeadInMs), fromMs);
}

float Song::PracticeStartMs() const {
    if (!practice) return 0;
    return static_cast<float>(practice->loop ? practice->loop->startMs : practice->startMs);
}

float Song::PracticePositionMs() const {
    if (!songStarted) return PracticeStartMs();
    return std::max(practiceFromMs_, ChartClockMs());
}

void Song::PracticeRestart() {
    if (!practice) return;
    ResetRunFigures();
    PracticeSeek(PracticeStartMs());
}

bool Song::SetPracticeLoop(std::optional<content::PracticeRequest::Loop> loop) {
    if (!practice) return false;
    if (loop) {
        const double shortest = beatMs_ > 0.0 && std::isfinite(beatMs_) ? beatMs_ : 100.0;
        if (!(loop->startMs >= 0) || !(loop->endMs - loop->startMs >= shortest)) return false;
    }
    practice->loop = loop;
    return true;
}

void Song::FollowPracticeLoop() {
    if (!practice || !practice->loop || !songStarted || isDead) return;
    if (ChartClockMs() < static_cast<float>(practice->loop->endMs)) return;
    ++practiceLoops_;
    PracticeSeek(static_cast<float>(practice->loop->startMs));
}

bool Song::StepPracticeRate(int steps) {
    const menu::SettingDescriptor* row = menu::FindSetting("musicRate");
    if (!practice || !row || !songStarted) return false;
    const auto stepped = menu::ClampSetting(*row, menu::SettingValue{settings.musicRate + static_cast<float>(steps * row->step)});
    const float rate = std::get<float>(stepped);
    if (rate == settings.musicRate) return false;
    const float from = PracticePositionMs();
    settings.musicRate = rate;
    for (platform::AudioSource* source : {audio.musicSources.Get(), audio.vocalSource.Get()})
        if (source) source->tempo = rate;
    stopwatch.SetRate(MusicRate());
    // The notes under way were laid out for the old rate: they come again from here.
    UpdateNoteTravel();
    PracticeSeek(from);
    return true;
}

void Song::ResetRunFigures() {
    playerOneStats = {};
    tally_ = {};
    runTotals_.timing = {};
    runTotals_.missedHeads = runTotals_.missedPieces = runTotals_.strayPresses = 0;
    SetHealth(100);
    UpdateScoringInfo();
}

}  // namespace gameplay
