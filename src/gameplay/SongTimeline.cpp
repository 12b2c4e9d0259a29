// The song controller: the per-frame timeline (spawning, beats, the end of the song, bot-play
// releases, idle holds).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "animation/SpriteAnimator.h"
#include "gameplay/NoteBehaviour.h"
#include "gameplay/Song.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/TweenHelpers.h"
#include "platform/animator/StateAnimator.h"
#include "platform/audio/AudioSource.h"
#include "platform/world/Camera.h"
#include "platform/world/SpriteRenderer.h"

namespace gameplay {

// Builds the time-ordered list that SpawnDueNotes walks with its cursor. Spawners that already
// have a count above zero are left out, so a rebuild in mid-song does not queue them again.
void Song::IndexSpawners() {
    spawnOrder_.clear();
    spawnCursor_ = 0;
    for (std::size_t i = 0; i < _noteBehaviours.size(); ++i) {
        if (_noteBehaviours[i].count <= 0) spawnOrder_.push_back(static_cast<std::uint32_t>(i));
    }
    // A time that is not a number never passes the spawn test: it goes last and stays there.
    auto key = [&](std::uint32_t i) {
        const float t = _noteBehaviours[i].TimeMs();
        // False sorts before true, so real times come first. Times of 500, NaN and 200 give the
        // index order 2, 0, 1. Comparing NaN directly would break the strict ordering that
        // std::sort requires.
        return std::pair{std::isnan(t), std::isnan(t) ? 0.0f : t};
    };
    std::sort(spawnOrder_.begin(), spawnOrder_.end(), [&](std::uint32_t a, std::uint32_t b) {
        const auto ka = key(a), kb = key(b);
        // Equal times fall back to the index, which makes the order the same on every run.
        return ka != kb ? ka < kb : a < b;
    });
    dueSpawners_.clear();
    // No batch can be larger than the whole index, so filling dueSpawners_ during play needs no
    // further allocation.
    dueSpawners_.reserve(spawnOrder_.size());
    spawnersIndexed_ = _noteBehaviours.size();
}

void Song::SpawnDueNotes() {
    if (spawnersIndexed_ != _noteBehaviours.size()) IndexSpawners();
    Song* song = instance.Get();
    if (!song) return;
    // The spawn test of every waiting spawner, against one reading of the clock: the times
    // only grow along the index, so the due ones are the run from the cursor on.
    const float clock = song->ChartClockMs();
    std::size_t end = spawnCursor_;
    while (end < spawnOrder_.size() && _noteBehaviours[spawnOrder_[end]].TimeMs() - noteTravel.spawnLeadMs <= clock) ++end;
    if (end == spawnCursor_) return;
    dueSpawners_.assign(spawnOrder_.begin() + static_cast<std::ptrdiff_t>(spawnCursor_),
                        spawnOrder_.begin() + static_cast<std::ptrdiff_t>(end));
    spawnCursor_ = end;
    std::sort(dueSpawners_.begin(), dueSpawners_.end());
    for (const std::uint32_t i : dueSpawners_) {
        NoteBehaviour& spawner = _noteBehaviours[i];
        if (spawner.count <= 0) spawner.GenerateNote();
    }
}

const Song::NoteFrame& Song::TakeNoteFrame(const platform::Transform* notesParent, std::uint64_t frame) {
    noteFrame_.clockMs = ChartClockMs();
    noteFrame_.drawClockMs = noteFrame_.clockMs + static_cast<float>(settings.visualOffsetMs * MusicRate());
    noteFrame_.musicPlaying = audio.musicSources && audio.musicSources->IsPlaying();
    for (std::size_t i = 0; i < 4; ++i) {
        const platform::SpriteRenderer* one = lanes.player1NoteSprites[i].Get();
        const platform::SpriteRenderer* two = lanes.player2NoteSprites[i].Get();
        noteFrame_.player1Receptors[i] = one;
        noteFrame_.player2Receptors[i] = two;
        noteFrame_.player1ReceptorY[i] = one ? one->transform().Position().y : 0.0f;
        noteFrame_.player2ReceptorY[i] = two ? two->transform().Position().y : 0.0f;
    }
    noteFrame_.notesParent = notesParent;
    noteFrame_.parentPlain = true;
    for (const platform::Transform* t = notesParent; t; t = t->Parent()) {
        if (t->localRotationDegrees != 0.0f || t->localScale.y == 0.0f) noteFrame_.parentPlain = false;
    }
    if (notesParent && noteFrame_.parentPlain) {
        noteFrame_.parentPosition = notesParent->Position();
        noteFrame_.parentScale = notesParent->LossyScale();
    } else {
        noteFrame_.parentPosition = {};
        noteFrame_.parentScale = {1, 1, 1};
    }
    noteFrameOf_ = frame;
    noteFrameValid_ = true;
    return noteFrame_;
}

// One line that shows whether chart and music stayed together: a bug report's first question.
void Song::LogSongEnd() const {
    char line[256];
    std::snprintf(line, sizeof line,
                  "Song end: %d of %zu notes resolved (the run's so far), music at %.3f of %.3f s, song clock %.1f ms "
                  "(%s, device rate %.4f, %d jumps for stalls of the sound or of the game), beat %d",
                  tally_.playerHeads + tally_.opponentHeads + runTotals_.missedHeads, _noteBehaviours.size(),
                  audio.musicSources ? audio.musicSources->Time() : 0.0, audio.musicClip ? audio.musicClip->LengthSeconds() : 0.0,
                  stopwatch.Ms(), stopwatch.GetSource() == SongClock::Source::AudioDevice ? "audio device" : "frame clock",
                  stopwatch.Playback().DeviceRate(), stopwatch.Playback().Snaps(), currentBeat);
    platform::Log::Line(line);
}

int Song::BeatOfClock() const {
    if (!(beatMs_ > 0.0) || !std::isfinite(beatMs_)) return currentBeat;
    const double beat = std::floor(static_cast<double>(ChartClockMs()) / beatMs_);
    return beat > static_cast<double>(currentBeat) ? static_cast<int>(std::min(beat, 1e9)) : currentBeat;
}

void Song::OnFrame() {
    const float frameSeconds = gameObject().engine().DeltaTime();
    if (songSetupDone) {
        FollowPracticeLoop();
        SpawnDueNotes();

        // One reaction for however many beats a long frame passed, on the beat reached.
        if (songStarted && audio.musicSources && audio.musicSources->IsPlaying() && BeatOfClock() > currentBeat) {
            currentBeat = BeatOfClock();
            const bool even = currentBeat % 2 == 0;
            if (stage.boyfriendAnimator && _currentBoyfriendIdleTimer <= 0 && (even || !stage.boyfriendAnimator->CurrentAnimation())) {
                stage.boyfriendAnimator->Play("Idle Loop");
                _currentBoyfriendIdleTimer = 0.5f;
            }
            if (stage.opponentAnimator && _currentEnemyIdleTimer <= 0 && (even || !stage.opponentAnimator->CurrentAnimation())) {
                stage.opponentAnimator->Play("Idle Loop");
                _currentEnemyIdleTimer = 0.5f;
            }
            if (currentBeat % 4 == 0) {
                // Reduced flashing keeps a quarter of the bop: the beat still shows, the screen
                // hardly jumps.
                const float bop = settings.reducedFlashing ? kReducedBop : kBop;
                if (cameras.uiCamera) {
                    cameras.uiCamera->orthographicSize = cameras._defaultZoom - bop;
                    platform::DoOrthoSize(*cameras.uiCamera, cameras._defaultZoom, 0.15f);
                }
                if (cameras.mainCamera) {
                    cameras.mainCamera->orthographicSize = cameras.defaultGameZoom - bop;
                    platform::DoOrthoSize(*cameras.mainCamera, cameras.defaultGameZoom, 0.15f);
                }
            }
        }

        // Once dead the music source plays the death sounds, whose position says nothing about
        // the song: the run only leaves through the death screen's buttons.
        if (audio.musicClip && audio.musicSources && !isDead) {
            const double left = audio.musicClip->LengthSeconds() - audio.musicSources->Time();
            Checktime = static_cast<float>(std::nearbyint(left));  // halves go to the even neighbour
        }
        if (Checktime == 0 && !endSong && !isDead) {
            endSong = true;
            LogSongEnd();
            if (isStoryMode) {
                RestartNotLoading();
            } else {
                StoreScore(false);
                QuitSong(false);
            }
        }
    }

    if (settings.botPlay) {
        for (std::size_t i = 0; i < 4; ++i) {
            platform::StateAnimator* receptor = lanes.player1NotesAnimators[i].Get();
            if (!receptor || !receptor->IsInState("Activated", 0)) continue;
            _currentDemoNoteTimers[i] -= frameSeconds;
            if (_currentDemoNoteTimers[i] <= 0) AnimateNote(static_cast<int>(i), "Normal");
        }
    }
    _currentEnemyIdleTimer -= frameSeconds;
    _currentBoyfriendIdleTimer -= frameSeconds;
}

}  // namespace gameplay
