// The song controller: the per-frame timeline (spawning, beats, the end of the song, bot-play
// releases, idle holds).
#include <cmath>

#include "animation/SpriteAnimator.h"
#include "gameplay/Song.h"
#include "platform/Engine.h"
#include "platform/TweenHelpers.h"
#include "platform/animator/StateAnimator.h"
#include "platform/audio/AudioSource.h"
#include "platform/world/Camera.h"

namespace gameplay {

void Song::OnFrame() {
    const float frameSeconds = gameObject().engine().DeltaTime();
    if (songSetupDone) {
        for (NoteBehaviour& spawner : _noteBehaviours) {
            if (spawner.count <= 0) spawner.GenerateNote();
        }

        if (songStarted && musicSources && musicSources->IsPlaying() &&
            static_cast<float>(beatStopwatch.ElapsedMilliseconds()) / 1000.0f >= beatsPerSecond) {
            beatStopwatch.Restart();
            ++currentBeat;
            const bool even = currentBeat % 2 == 0;
            if (boyfriendAnimator && _currentBoyfriendIdleTimer <= 0 && (even || !boyfriendAnimator->CurrentAnimation())) {
                boyfriendAnimator->Play("Idle Loop");
                _currentBoyfriendIdleTimer = 0.5f;
            }
            if (opponentAnimator && _currentEnemyIdleTimer <= 0 && (even || !opponentAnimator->CurrentAnimation())) {
                opponentAnimator->Play("Idle Loop");
                _currentEnemyIdleTimer = 0.5f;
            }
            if (currentBeat % 4 == 0) {
                if (uiCamera) {
                    uiCamera->orthographicSize = _defaultZoom - 0.1f;
                    platform::DoOrthoSize(*uiCamera, _defaultZoom, 0.15f);
                }
                if (mainCamera) {
                    mainCamera->orthographicSize = defaultGameZoom - 0.1f;
                    platform::DoOrthoSize(*mainCamera, defaultGameZoom, 0.15f);
                }
            }
        }

        // Once dead the music source plays the death sounds, whose position says nothing about
        // the song: the run only leaves through the death screen's buttons.
        if (musicClip && musicSources && !isDead) {
            const double left = musicClip->LengthSeconds() - musicSources->Time();
            Checktime = static_cast<float>(std::nearbyint(left));  // halves go to the even neighbour
        }
        if (Checktime == 0 && !endSong && !isDead) {
            endSong = true;
            if (isStoryMode) {
                RestartNotLoading();
            } else {
                StoreScore(false);
                QuitSong(false);
            }
        }
    }

    if (botPlay) {
        for (std::size_t i = 0; i < 4; ++i) {
            platform::StateAnimator* receptor = player1NotesAnimators[i];
            if (!receptor || !receptor->IsInState("Activated", 0)) continue;
            _currentDemoNoteTimers[i] -= frameSeconds;
            if (_currentDemoNoteTimers[i] <= 0) AnimateNote(static_cast<int>(i), "Normal");
        }
    }
    _currentEnemyIdleTimer -= frameSeconds;
    _currentBoyfriendIdleTimer -= frameSeconds;
}

}  // namespace gameplay
