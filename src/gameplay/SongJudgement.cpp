// The song controller: hits, misses, grades, score, combo, health and the popups.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "gameplay/CameraMovement.h"
#include "gameplay/LiveMeters.h"
#include "gameplay/NoteObject.h"
#include "gameplay/PlayHeight.h"
#include "gameplay/Player.h"
#include "gameplay/RatingObject.h"
#include "gameplay/Song.h"
#include "platform/Engine.h"
#include "platform/ObjectPool.h"
#include "platform/Random.h"
#include "platform/TweenHelpers.h"
#include "platform/animator/StateAnimator.h"
#include "platform/audio/AudioSource.h"
#include "platform/media/WorldText.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace gameplay {
namespace {

// Both tables are indexed by lane in the same order: 0 left, 1 down, 2 up, 3 right. NoteHitAt and
// NoteMissAt mask the note type before the lookup.
const char* const kSing[4] = {"Sing Left", "Sing Down", "Sing Up", "Sing Right"};
const char* const kMiss[4] = {"Sing Left Miss", "Sing Down Miss", "Sing Up Miss", "Sing Right Miss"};

// C#-style "000000": at least six digits, a minus sign in front of negative numbers.
std::string Padded(int value, int digits) {
    // The zeros pad the magnitude and the sign goes in front: -5 at six digits gives "-000005",
    // where a plain "%06d" would give "-00005". Scores need this because misses can take them
    // below zero.
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, value < 0 ? "-%0*d" : "%0*d", digits, value < 0 ? -value : value);
    return buffer;
}

}  // namespace

// Takes the size of the error without its sign. The limits are tested from widest to narrowest, so
// the order matters. With a safeZoneOffset of 100, an error of 95 is Shit, 80 is Bad, 50 is Good
// and 10 is Sick. An error beyond the whole zone is also Shit; nothing is rejected here.
Song::Rating Song::Grade(float errorMs) const {
    const float S = safeZoneOffset;
    if (errorMs > 0.9f * S) return Rating::Shit;
    if (errorMs > 0.75f * S) return Rating::Bad;
    if (errorMs > 0.2f * S) return Rating::Good;
    return Rating::Sick;
}

// Takes the note out of its lane list before the pool gets it back, so the list never points at a
// note the pool may hand out again. Callers must not touch the note afterwards. SeekTo empties the
// lanes by calling this until each list is empty, so it relies on the erase.
void Song::RemoveAndRelease(NoteObject& note) {
    auto& sideLanes = note.mustHit ? player1NotesObjects : player2NotesObjects;
    if (static_cast<std::size_t>(note.type) < sideLanes.size()) {
        auto& lane = sideLanes[static_cast<std::size_t>(note.type)];
        if (auto it = std::find(lane.begin(), lane.end(), &note); it != lane.end()) lane.erase(it);
    }
    // Hold pieces of all four lanes share one pool; heads go back to their own lane's pool.
    platform::ObjectPool* pool = note.susNote ? lanes.holdNotesPool : PoolForLane(note.type);
    if (pool) pool->Release(note.gameObject());
}

// Resolves a hit for either side: animation first, then grading for the player's heads, then the
// tally and callback, and the release last. A null note changes nothing.
void Song::NoteHitAt(NoteObject* note, float chartMs) {
    if (!note) return;
    // A miss mutes the vocals, so the next hit by either side brings them back.
    if (audio.vocalSource) audio.vocalSource->mute = false;
    const std::size_t lane = static_cast<std::size_t>(note->type) & 3u;
    if (note->mustHit) {
        BoyfriendPlayAnimation(kSing[lane]);
        AnimateNote(note->type, "Activated");
    } else {
        EnemyPlayAnimation(kSing[lane]);
    }
    if (CameraMovement* camera = CameraMovement::instance.Get()) camera->focusOnPlayerOne = note->layer == 1;

    // Positive means early: a note at 1000 hit at 980 gives +20. The timing totals, the meters and
    // the callback receive it negated, so there early is negative, the same sign NoteMissAt
    // reports.
    const float errorMs = note->strumTime - chartMs;
    Rating grade = Rating::Sick;
    // Opponent notes and hold pieces change no score, health or combo. They keep the default Sick
    // and are reported as Hit rather than Graded.
    const bool graded = note->mustHit && !note->susNote;
    if (graded) {
        grade = Grade(std::abs(errorMs));
        PlayerStat& stats = playerOneStats;
        switch (grade) {
            // Breaks the combo and earns nothing, yet still counts below as a note hit and in the
            // grade tally.
            case Rating::Shit: stats.currentCombo = 0; break;
            case Rating::Bad:
                SetHealth(HealthValue + 1);
                stats.currentScore += 1;
                stats.currentCombo += 1;
                break;
            case Rating::Good:
                SetHealth(HealthValue + 2);
                stats.currentScore += 5;
                stats.currentCombo += 1;
                break;
            case Rating::Sick:
                SetHealth(HealthValue + 5);
                stats.currentScore += 10;
                stats.currentCombo += 1;
                break;
        }
        stats.totalNoteHits += 1;
        stats.highestCombo = std::max(stats.highestCombo, stats.currentCombo);
        ++tally_.grades[static_cast<std::size_t>(grade)];
        runTotals_.timing.Add(-static_cast<double>(errorMs), static_cast<int>(grade));
        GetRatingObject(grade);
        if (LiveMeters* meters = hud.meters.Get()) meters->OnGraded(static_cast<int>(grade), -errorMs);

        platform::TweenManager& tweens = gameObject().engine().Tweens();
        if (hud.playerOneComboText) {
            hud.playerOneComboText->text = Padded(stats.currentCombo, 3);
            hud.playerOneComboText->SetColor({1, 1, 1, 1});
            // An earlier hit's fade may still be running and would go on dimming the label that
            // was just made opaque.
            tweens.Kill(comboTween_);
            platform::Transform& t = hud.playerOneComboText->transform();
            t.localScale = {1.3f, 1.3f, 1};
            platform::WorldText* label = hud.playerOneComboText.Get();
            // Only the fade is the running combo tween: in a quick run of hits each scale-up
            // still ends and starts its fade. The label is the scale-up's own object (the tween
            // ends with it) and the song is made and destroyed with it in the same scene; held
            // plainly so the callback stays small enough not to allocate on every hit.
            platform::DoScale(t, {1, 1, 1}, 0.25f).OnComplete([this, label] {
                auto& fade = platform::DoFade(*label, 0.0f, 0.75f).From(1.0f);
                comboTween_ = fade.Id();
            });
        }
        if (hud.playerOneScoringText) {
            // Ends the previous shrink first, so two tweens never drive the same scale.
            tweens.Kill(scoreTween_);
            platform::Transform& t = hud.playerOneScoringText->transform();
            t.localScale = {1.2f, 1.2f, 1};
            scoreTween_ = platform::DoScale(t, {1, 1, 1}, 0.25f).Id();
        }
        UpdateScoringInfo();
    }
    if (note->mustHit) {
        ++(note->susNote ? tally_.playerPieces : tally_.playerHeads);
    } else {
        ++(note->susNote ? tally_.opponentPieces : tally_.opponentHeads);
    }
    // The callback must come before the release, while the note still holds its own data.
    if (onNoteResolved) onNoteResolved(*note, graded ? Resolution::Graded : Resolution::Hit, grade, -errorMs);
    RemoveAndRelease(*note);
}

// Charges a miss but leaves the note in its lane; releasing it is not done here. A null note
// stands for a press in an empty lane.
void Song::NoteMissAt(NoteObject* note, float chartMs, MissCause cause) {
    ++tally_.misses;
    // A press too early for the lane's next note misses no note: that note is still to come.
    if (!note || cause == MissCause::Press) ++runTotals_.strayPresses;
    // The vocals stay silent until the next hit or seek.
    if (audio.vocalSource) audio.vocalSource->mute = true;
    if (audio.oopsSource && !audio.noteMissClip.empty()) {
        const int pick = platform::Random::Range(0, static_cast<int>(audio.noteMissClip.size()));
        audio.oopsSource->clip = audio.noteMissClip[static_cast<std::size_t>(pick)];
        audio.oopsSource->Play();
    }
    // A press in an empty lane (ghost tapping off) has no note: the sound of a miss, no cost.
    if (!note) return;
    BoyfriendPlayAnimation(kMiss[static_cast<std::size_t>(note->type) & 3u]);
    if (cause == MissCause::Passed && note->mustHit) ++(note->susNote ? runTotals_.missedPieces : runTotals_.missedHeads);
    if (onNoteResolved) {
        const float errorMs = chartMs - note->strumTime;
        onNoteResolved(*note, Resolution::Miss, Rating::Shit, errorMs);
    }
    // Even when this empties the bar and calls OnDeath, control returns here and the score and
    // combo are still charged.
    SetHealth(HealthValue - 4);
    playerOneStats.currentScore -= 5;
    playerOneStats.currentCombo = 0;
    UpdateScoringInfo();
    // Every miss that costs health counts; a press in an empty lane costs nothing, so it is no miss here.
    if (settings.FailModeOf() == menu::FailMode::SuddenDeath && CanDie()) OnDeath();
}

// Stores the health, then either starts the death or redraws the bars and icons. At health 3, a
// miss gives -1: if the player can die, -1 is stored and OnDeath runs without a redraw; otherwise
// 0 is stored and the bar is drawn empty.
void Song::SetHealth(float v) {
    if (v > MAXHealth) v = MAXHealth;
    if (v < 0 && !CanDie()) v = 0;  // the bar stops at its floor
    HealthValue = v;
    if (v <= 0 && CanDie()) {
        OnDeath();
        return;
    }
    const float f = v / MAXHealth;
    if (hud.boyfriendHealthBar) hud.boyfriendHealthBar->fillAmount = f;
    if (hud.enemyHealthBar) hud.enemyHealthBar->fillAmount = 1 - f;
    if (hud.enemyHealthIcon && hud.boyfriendHealthIcon) {
        // Both limits are inclusive, and between them both singers show their normal portraits.
        if (f >= 0.75f) {
            hud.enemyHealthIcon->sprite = stage.enemyDeadpotrait;
            hud.boyfriendHealthIcon->sprite = stage.boyfriendPortraitNormal;
        } else {
            hud.enemyHealthIcon->sprite = stage.enemyPotrait;
            hud.boyfriendHealthIcon->sprite = f <= 0.25f ? stage.boyfriendPortraitDead : stage.boyfriendPortraitNormal;
        }
    }
    // The icons slide left as health grows. With a width of 600, x is 300 at no health, 0 at half
    // and -300 at full.
    if (hud.healthIconRect) hud.healthIconRect->anchoredPosition = {hud.healthbarwidth / 2 - f * hud.healthbarwidth, 0};
}

// Reuses the first inactive popup and makes a new one only when all are showing, so the pool grows
// to the most needed at once. The rising layer draws each new popup over the older ones; loading a
// song sets it back to 10.
void Song::GetRatingObject(Rating rating) {
    ++hud.CurLayer;
    const platform::SpritePtr& sprite = hud.RatingSprite.at(static_cast<std::size_t>(rating));
    for (const platform::Ref<RatingObject>& pooled : hud.RatingPool) {
        RatingObject* popup = pooled.Get();
        if (!popup) continue;
        if (popup->gameObject().ActiveSelf()) continue;
        if (platform::SpriteRenderer* renderer = popup->Sprite()) {
            renderer->sprite = sprite;
            renderer->sortingOrder = hud.CurLayer;
        }
        popup->gameObject().SetActive(true);
        popup->DoAnim();
        return;
    }
    if (!hud.liteRatingObjectP1) return;
    // In the column like the rest, so it neither covers the counter nor leaves the screen.
    platform::GameObject& object = gameObject().engine().Instantiate(*hud.liteRatingObjectP1);
    object.transform.SetPosition({judgementColumn_.x, PlayHeight(judgementColumn_.popupLow, settings.downscroll), 0});
    object.SetActive(true);
    RatingObject* popup = object.GetComponent<RatingObject>();
    if (!popup) return;
    // Only a newly made popup gets its path here, and it must be set before DoAnim runs; the reuse
    // path above leaves these fields as they are.
    popup->risePlayHeight = judgementColumn_.popupHigh;
    popup->sinkPlayHeight = judgementColumn_.popupLow;
    popup->downscroll = settings.downscroll;
    hud.RatingPool.push_back(popup);
    if (platform::SpriteRenderer* renderer = popup->Sprite()) {
        renderer->sprite = sprite;
        renderer->sortingOrder = hud.CurLayer;
    }
    popup->DoAnim();
}

void Song::UpdateScoringInfo() {
    if (hud.playerOneScoringText) hud.playerOneScoringText->text = Padded(playerOneStats.currentScore, 6);
}

// The type must be 0 to 3, as the checked lookups throw on anything else.
void Song::AnimateNote(int type, const std::string& animName) {
    platform::StateAnimator* receptor = lanes.player1NotesAnimators.at(static_cast<std::size_t>(type)).Get();
    if (receptor) {
        receptor->Play(animName, 0, 0.0f);
        receptor->speed = 0;
        receptor->Play(animName, 0, 0.0f);
        // Undoes the zero speed set above, which would otherwise leave the receptor standing
        // still.
        receptor->speed = 1;
    }
    if (animName == "Activated") {
        // The effect's states are named by lane number, so lane 2 plays "2".
        if (platform::StateAnimator* effect = lanes.player1NotesEffectAnimators.at(static_cast<std::size_t>(type)).Get())
            effect->Play(std::to_string(type), 0, 0.0f);
        // Set rather than added to, so a quick second hit in the lane starts the time afresh.
        if (settings.botPlay) _currentDemoNoteTimers.at(static_cast<std::size_t>(type)) = 0.15f;
    }
}

}  // namespace gameplay
