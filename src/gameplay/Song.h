#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/CatalogueRefs.h"
#include "content/PracticeRequest.h"
#include "content/RunSummary.h"
#include "gameplay/JudgementColumn.h"
#include "gameplay/NoteTravel.h"
#include "gameplay/PlayerStat.h"
#include "gameplay/Replay.h"
#include "gameplay/SongClock.h"
#include "gameplay/SongParts.h"
#include "menu/RunSettings.h"
#include "platform/Clock.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/TweenId.h"

// The engine and animator types the parts name are declared in SongParts.h.
namespace platform {
class Routine;
}  // namespace platform
namespace Vyxora {
class VyxSong;
}

namespace gameplay {
class StoryHook;
}

namespace gameplay {

struct NoteBehaviour;
class NoteObject;
class RatingObject;
class SetReady;

// The song scene's controller: sets the stage up from the settings and the song's record,
// turns the chart into note spawners, runs the timeline, grades hits, keeps score and health,
// drives the singers and the camera, and runs the pause, restart, end and death flows.
// Its definition is spread over the files Song*.cpp by concern.
class Song : public platform::Component {
public:
    enum class Rating { Sick = 0, Good = 1, Bad = 2, Shit = 3 };
    static constexpr float MAXHealth = 200;
    // Skin places applied by the song setup: the opponent's and the record's boyfriend's.
    static constexpr std::size_t kOpponentSkinPlaces = 5;
    static constexpr std::size_t kBoyfriendSkinPlaces = 9;

    Song();
    Song(const Song&) = delete;
    // Out of line: the records this class holds are only named here.
    ~Song() override;

    static inline platform::Ref<Song> instance;

    // The settings this run (this song, or this week's songs) plays, judges and draws with,
    // taken from the settings once as the scene starts (menu::RunSettingsFromSettings): a change
    // on the options panel or from the command line reaches the next run, never this one.
    // Gameplay, the cutscenes and the scene read settings here only.
    menu::RunSettings settings;

    // The scene's objects the song drives, by concern (see SongParts.h).
    SongAudio audio;
    SongLanes lanes;
    SongStage stage;
    SongCameras cameras;
    SongHud hud;
    SongControls controls;
    SongDeathScreen death;

    // --- timing ---
    // The song clock: the music as the player hears it (see SongClock).
    SongClock stopwatch;
    float stepCrochet = 0;
    float beatsPerSecond = 0;
    // Beats of the chart's clock reached so far: beat n falls at n beats of chart time, so the
    // singers and the camera keep to the music however the frames fall.
    int currentBeat = 0;
    float Checktime = 1000;
    float notesOffset = 1;
    float noteDelay = 0;
    float speedDifference = 0;
    // How far the cameras zoom in on every fourth beat, and with reduced flashing.
    static constexpr float kBop = 0.1f;
    static constexpr float kReducedBop = 0.025f;
    float safeZoneOffset = 166.66667f;
    // The chart's time now: the song clock less the run's audio offset (settings.audioOffsetMs:
    // what the player hears is this many ms behind the song clock, positive when heard late).
    // Notes move, spawn, resolve and are graded on it, so with the offset they reach the
    // receptors when the player hears them and a press that late is on time. They are drawn
    // settings.visualOffsetMs ahead of it; judgement and sound do not move.
    float ChartClockMs() const { return ChartClockMsAt(platform::CurrentClock().NowSeconds()); }
    // The chart's time at an instant of the engine clock (its NowSeconds scale) in the recent
    // past of this frame, such as when a press arrived.
    float ChartClockMsAt(double clockSeconds) const {
        return static_cast<float>(stopwatch.MsAt(clockSeconds) - settings.audioOffsetMs * MusicRate());
    }
    // How fast the run plays the music and the chart (settings.musicRate). The offsets are real
    // time: at a rate r they are r times as much chart time.
    double MusicRate() const { return settings.musicRate > 0.0f ? static_cast<double>(settings.musicRate) : 1.0; }

    // --- chart and notes ---
    std::string jsonData;
    std::unique_ptr<Vyxora::VyxSong> _song;
    std::vector<NoteBehaviour> _noteBehaviours;
    // The live notes of each lane: pooled notes of this scene, taken out of these lists before
    // they go back to their pool, and destroyed with the scene in the same pass as the song.
    std::vector<std::vector<NoteObject*>> player1NotesObjects;
    std::vector<std::vector<NoteObject*>> player2NotesObjects;
    // The run's scroll speed on this chart and screen (settings.scrollSpeed), set at layout and
    // for each chart: notes move at its scale and are spawned its lead before their time.
    NoteTravel noteTravel;
    // --- singers ---
    float _currentBoyfriendIdleTimer = 0;
    float _currentEnemyIdleTimer = 0;
    std::array<float, 4> _currentDemoNoteTimers{};
    PlayerStat playerOneStats;

    // --- run state ---
    bool songSetupDone = false;
    bool songStarted = false;
    bool endSong = false;
    bool isDead = false;
    bool isStoryMode = false;
    int curIndex = -1;
    platform::Ref<StoryHook> StoryObject;
    bool isInstantiate = false;
    std::shared_ptr<content::SongAsyncData> songAsyncData;
    // The chart the loading routine picked (a difficulty past the record's charts plays chart
    // 0), or -1 before; and what it is doing while the loading screen is up (empty once done).
    int playedChart = -1;
    std::string loadingStep;

    // --- replays ---
    // The replay this run plays back (taken from the loading transition as the scene starts),
    // or null for the player's own run, whose presses are recorded into its replay.
    std::shared_ptr<const Replay> playback;
    // The run so far as a replay: build, chart, settings, presses and result.
    Replay RecordedReplay() const;
    // --- practice ---
    // The practice run's choices, taken from the loading transition as a free-play song starts;
    // empty for a run that counts (and always in a week). A practice run cannot die and stores
    // nothing; its results say "practice".
    std::optional<content::PracticeRequest> practice;
    bool IsPractice() const { return practice.has_value(); }
    // Music that plays before the notes a practice seek starts from, so the first of them comes in
    // from the lane's edge as at a song's start.
    static constexpr float kPracticeLeadInMs = 2000;
    // Moves the run at once, without a reload: the music, the voices and the song clock to
    // `chartMs`, every live note back to its pool and the notes from `notesFromMs` on to come
    // again (earlier ones are gone), the combo broken. Held or playing, it stays so.
    void SeekTo(float chartMs, float notesFromMs);
    // A practice seek: the notes from `fromMs`, after the lead-in.
    void PracticeSeek(float fromMs);
    // The practice run again from its start (its loop's, when it loops), with fresh figures.
    void PracticeRestart();
    // The stretch a practice run plays over and over; empty: none. A loop shorter than a beat is
    // refused (false).
    bool SetPracticeLoop(std::optional<content::PracticeRequest::Loop> loop);
    // Where the practice run starts and restarts: the loop's start, else the chosen start.
    float PracticeStartMs() const;
    // The practice run `steps` music-rate steps faster (or slower), from where it is, after the
    // lead-in; false outside practice or past the rate's range.
    bool StepPracticeRate(int steps);
    // How often the practice loop has gone round.
    int PracticeLoopsPlayed() const { return practiceLoops_; }
    // Where the practice run is, as its bar shows it: the point of its last seek while the
    // lead-in plays, the chart clock after.
    float PracticePositionMs() const;

    // --- operations ---
    void GenerateSong();
    void CallStory();
    void CallStartSong();
    // Places the spawner's note (its head and hold pieces) from the pools.
    void GenNote(const NoteBehaviour& spawner);
    void NoteHit(NoteObject* note) { NoteHitAt(note, ChartClockMs()); }
    // A hit graded at `chartMs` on the chart clock: the time of the press that made it.
    void NoteHitAt(NoteObject* note, float chartMs);
    // Why a miss happened: the note went past its receptor, or a press found nothing it could
    // hit (ghost tapping off), which is no note missed.
    enum class MissCause { Passed, Press };
    // With no note (a press in an empty lane) only the vocals are muted and a miss sound plays.
    void NoteMiss(NoteObject* note, MissCause cause = MissCause::Passed) { NoteMissAt(note, ChartClockMs(), cause); }
    void NoteMissAt(NoteObject* note, float chartMs, MissCause cause = MissCause::Passed);
    float Health() const { return HealthValue; }
    // At zero or below the run dies, unless it cannot (no-fail, practice): then the bar stops at zero.
    void SetHealth(float value);
    bool CanDie() const;
    void GetRatingObject(Rating rating);
    void UpdateScoringInfo();
    void AnimateNote(int type, const std::string& animName);
    // Takes the note out of its side's lane and gives it back to its pool.
    void RemoveAndRelease(NoteObject& note);

    void BoyfriendPlayAnimation(const std::string& animationName);
    void EnemyPlayAnimation(const std::string& animationName);
    void SetEnemySkinDefault();
    void SetEnemySkin(const std::vector<content::Anims>& skins, platform::SpritePtr portrait,
                      platform::SpritePtr deadportrait, platform::Color color);
    void HideEnemy();
    void ShowEnemy();
    void SetBFIdleAnim(const content::Anims& anim);
    void SetBFSkin(const std::vector<content::Anims>& skins, platform::SpritePtr portrait,
                   platform::SpritePtr deadportrait);
    void SetBFSkinDefault();

    // Lays the cameras out again when the screen's size has changed since the last time.
    void FollowScreenSize();
    // Where the judgement popups and the combo counter stand now (see JudgementColumn.h).
    const JudgementColumn& GetJudgementColumn() const { return judgementColumn_; }

    void PauseSong();
    void ContinueSong();
    void RestartSong();
    void QuitSong(bool isClick);
    void Btn_DeathRestart();
    void Btn_DeathEnd();
    void OnDeath();
    void RestartNotLoading();

    // Counts of what happened, for reports and tests.
    struct Tally {
        std::array<int, 4> grades{};
        int misses = 0;
        int playerHeads = 0, playerPieces = 0, opponentHeads = 0, opponentPieces = 0;
    };
    const Tally& GetTally() const { return tally_; }
    // The timing errors of the run's graded hits so far (a week's songs together).
    const content::TimingHistogram& Timing() const { return runTotals_.timing; }
    // The run so far as the results panel shows it.
    content::RunSummary Summary(bool isStory) const;
    // Notes judged so far (graded hits and missed heads), and the accuracy over them in percent
    // (0 before any): the results' figures, cheap enough for every frame.
    int JudgedNotes() const { return runTotals_.timing.count + runTotals_.missedHeads; }
    double AccuracyPercent() const;
    // Called for every resolved note (hit, graded hit or miss) with the timing error in ms.
    enum class Resolution { Hit, Graded, Miss };
    std::function<void(const NoteObject&, Resolution, Rating, float errorMs)> onNoteResolved;

    float HealthValue = 100;

    // What every note of a frame reads, taken by the frame's first note: the chart clock, the
    // music's playing state, the receptors' heights and the world placement of the notes'
    // parent (kept only while it is a plain offset and scale, so a note's height is written
    // without inverting the chain).
    struct NoteFrame {
        float clockMs = 0;
        float drawClockMs = 0;  // where the notes are drawn: the chart clock plus the visual offset
        bool musicPlaying = false;
        std::array<float, 4> player1ReceptorY{};
        std::array<float, 4> player2ReceptorY{};
        // The receptors themselves, read once a frame from the lanes' references: nothing is
        // destroyed before the frame ends, so every note of the frame may use them plainly.
        std::array<const platform::SpriteRenderer*, 4> player1Receptors{};
        std::array<const platform::SpriteRenderer*, 4> player2Receptors{};
        const platform::Transform* notesParent = nullptr;  // only compared: which parent the values are of
        bool parentPlain = false;
        platform::Vector3 parentPosition{};
        platform::Vector3 parentScale{1, 1, 1};
    };
    // `frame` is the engine's frame count: the values are taken again once per frame (and after
    // ForgetNoteFrame), so every other note of the frame only compares.
    const NoteFrame& NoteFrameValues(const platform::Transform* notesParent, std::uint64_t frame) {
        if (noteFrameValid_ && noteFrameOf_ == frame && noteFrame_.notesParent == notesParent) return noteFrame_;
        return TakeNoteFrame(notesParent, frame);
    }

protected:
    void OnCreate() override;
    void OnFirstActive() override;
    void OnFrame() override;
    void OnDestroy() override;
    void OnPause() override;
    void OnResume() override;

private:
    // Fires the spawners that are due, in list order, looking only at those the clock reached.
    void SpawnDueNotes();
    void IndexSpawners();

    platform::Routine SongStart();
    platform::Routine LoadSongAsyncData();
    void StartLoading();
    void StartHealthIconPulse();
    void ApplySkin(Kinetto::SpriteAnimator& animator, const std::vector<content::Anims>& skins, std::size_t places);
    void ComputeCameraFocus();
    void LayOutForScreen();
    void UpdateNoteTravel();
    void StoreScore(bool isStory);
    // Takes the transition's replay to play back, with its settings; a replay this build cannot
    // play leaves playbackError_ for the loading screen.
    void TakeReplayToPlay();
    std::string playbackError_;
    // Practice: the loop going round once the clock reaches its end.
    void FollowPracticeLoop();
    // Score, combo, grades, misses, timing and health back to a run's start (the chart stays).
    void ResetRunFigures();
    // Adds the finished run (a free-play song or a whole week) to the score history.
    void RecordRun(bool isStory);
    void PlayButtonSound();
    platform::ObjectPool* PoolForLane(int lane) const;
    platform::Transform* ColumnFor(bool mustHit, int lane) const;
    Rating Grade(float errorMs) const;

    // The boyfriend's look before a cutscene's SetBFSkin, for SetBFSkinDefault in songs that
    // have no boyfriend skin of their own. Taken again for each song.
    struct OwnBoyfriendLook {
        bool saved = false;
        std::vector<content::Anims> skin;
        platform::SpritePtr portrait, deadPortrait;
    } ownBoyfriend_;

    platform::TweenId comboTween_ = 0;
    platform::TweenId scoreTween_ = 0;
    platform::TweenId pulseTween_ = 0;
    Tally tally_;
    // What the score history keeps beyond the tally, over the whole run (a week's songs too).
    struct RunTotals {
        content::TimingHistogram timing;  // of graded hits (heads of the player's notes)
        int missedHeads = 0;              // the player's note heads missed
        int missedPieces = 0;             // pieces of the player's holds let go of
        int strayPresses = 0;             // presses that found no note to hit
        std::vector<std::string> chartHashes;  // of each chart played, in order
    } runTotals_;
    int practiceLoops_ = 0;
    float practiceFromMs_ = 0;
    int laidOutWidth_ = 0;
    int laidOutHeight_ = 0;
    JudgementColumn judgementColumn_;
    // Places the popups and the counter for the setting, the arrow layout and the screen.
    void LayOutJudgements();

    // Waiting spawners by time (then list position), the first not yet reached, and how many
    // spawners the index has seen (spawners added since are indexed on the next frame).
    std::vector<std::uint32_t> spawnOrder_;
    std::size_t spawnCursor_ = 0;
    std::size_t spawnersIndexed_ = 0;
    std::vector<std::uint32_t> dueSpawners_;  // this frame's, put back in list order

    double beatMs_ = 0.0;  // one beat of the chart, in double so beat 600 is still on time
    // The beat the chart's clock has reached (0 before the first), or currentBeat when the
    // chart has no tempo.
    int BeatOfClock() const;
    void LogClockSource() const;
    void LogSongEnd() const;

    // Taken again in the next frame, or at once after the clock or the music changed.
    void ForgetNoteFrame() { noteFrameValid_ = false; }
    const NoteFrame& TakeNoteFrame(const platform::Transform* notesParent, std::uint64_t frame);
    NoteFrame noteFrame_;
    std::uint64_t noteFrameOf_ = 0;
    bool noteFrameValid_ = false;
};

}  // namespace gameplay
