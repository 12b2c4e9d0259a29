// The song controller: song setup from the chart and the record, note spawning, the story
// hand-over and the count-in.
#include <cmath>

#include "ads/AdsManager.h"
#include "animation/SpriteAnimator.h"
#include "chart/ChartLimits.h"
#include "chart/VyxSong.h"
#include "content/CatalogueRecords.h"
#include "content/LoadingTransition.h"
#include "gameplay/NoteBehaviour.h"
#include "gameplay/NoteObject.h"
#include "gameplay/Player.h"
#include "gameplay/RatingObject.h"
#include "gameplay/Song.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/ObjectPool.h"
#include "platform/TweenHelpers.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/world/Camera.h"
#include "gameplay/StoryHook.h"

namespace gameplay {

// Lanes 0 to 3 are left, down, up and right. The default case would also take a lane outside that
// range, so GenNote rejects such lanes before it asks for a pool. Hold pieces do not come from
// here: they share lanes.holdNotesPool.
platform::ObjectPool* Song::PoolForLane(int lane) const {
    switch (lane) {
        case 0: return lanes.leftNotesPool;
        case 1: return lanes.downNotesPool;
        case 2: return lanes.upNotesPool;
        default: return lanes.rightNotesPool;
    }
}

// Gives the column a note scrolls to: player1's set for a mustHit note, player2's otherwise. The
// lane is checked by at(), so one outside 0 to 3 throws instead of reading past the array.
platform::Transform* Song::ColumnFor(bool mustHit, int lane) const {
    const std::array<platform::Transform*, 4> player{lanes.player1Left.Get(), lanes.player1Down.Get(), lanes.player1Up.Get(), lanes.player1Right.Get()};
    const std::array<platform::Transform*, 4> opponent{lanes.player2Left.Get(), lanes.player2Down.Get(), lanes.player2Up.Get(), lanes.player2Right.Get()};
    return (mustHit ? player : opponent).at(static_cast<std::size_t>(lane));
}

// Sets up the song in one pass: parse and check the chart, empty the lanes and pools, dress the
// stage from songAsyncData, then hand over to the story or the count-in. No note object is made
// here. Each chart note is only queued in _noteBehaviours, and GenNote turns such an entry into
// pooled objects.
void Song::GenerateSong() {
    _song = std::make_unique<Vyxora::VyxSong>(jsonData, Vyxora::VyxSong::DataReadType::AsRawJson);
    // A chart asking for more than the game can build is refused before anything is built.
    const auto issues = Vyxora::CheckChartLimits(_song->Records());
    // An error throws here, while the old notes, pools and stage are still untouched. Whatever
    // passes this line is only logged, and setup goes on.
    if (const Vyxora::ChartIssue* refused = Vyxora::FirstError(issues)) throw std::runtime_error(refused->message);
    for (const Vyxora::ChartIssue& issue : issues) platform::Log::Warning("Chart: " + issue.message);
    const float bpm = static_cast<float>(_song->Bpm());
    // This holds the seconds one beat lasts, not beats per second. At 120 BPM it is 0.5, beatMs_
    // is 500, and stepCrochet, a quarter of a beat in milliseconds, is 125.
    beatsPerSecond = 60.0f / bpm;
    beatMs_ = 60000.0 / static_cast<double>(bpm);
    stepCrochet = 60.0f / bpm * 1000.0f * 0.25f;
    UpdateNoteTravel();

    // The lane lists hold plain pointers to pooled notes, so they are emptied together with the
    // pools. A pointer left behind would refer to a note already given back.
    for (auto& lane : player1NotesObjects) lane.clear();
    for (auto& lane : player2NotesObjects) lane.clear();
    player1NotesObjects.clear();
    player2NotesObjects.clear();
    for (platform::ObjectPool* pool : {lanes.leftNotesPool, lanes.downNotesPool, lanes.upNotesPool, lanes.rightNotesPool, lanes.holdNotesPool}) {
        if (pool) pool->ReleaseAll();
    }
    // Four lists a side, indexed by lane: GenNote reaches them with at(), so they must exist
    // before the first note is made.
    player1NotesObjects.assign(4, {});
    player2NotesObjects.assign(4, {});
    for (auto& lane : player1NotesObjects) lane.reserve(256);
    for (auto& lane : player2NotesObjects) lane.reserve(256);
    for (const auto& section : _song->Sections) {
        for (const auto& note : section->Notes) _noteBehaviours.emplace_back(section, note);
    }

    songSetupDone = true;
    // The clock stays at zero until SongStart starts it. Reset also clears the held state, so a
    // pause and resume during the count-in cannot set it running early.
    stopwatch.Reset();

    if (audio.musicSources) {
        // The death screen loops its theme on this same source, while a song must play through
        // once.
        audio.musicSources->loop = false;
        audio.musicSources->volume = settings.instVolume;
        audio.musicSources->Stop();
    }
    if (audio.vocalSource) audio.vocalSource->volume = settings.voicesVolume;
    if (audio.oopsSource) audio.oopsSource->volume = settings.effectsVolume / 5.0f;
    ForgetNoteFrame();

    const content::SongAsyncData& record = *songAsyncData;
    if (hud.enemyHealthBar) hud.enemyHealthBar->SetColor(record.healthColor.ToColor());
    stage.enemyPotrait = record.Potrait;
    stage.enemyDeadpotrait = record.DeadPotrait;

    if (stage.opponentAnimator) {
        platform::Transform& t = stage.opponentAnimator->transform();
        t.localScale = {record.scale2, record.scale2, t.localScale.z};
        // The record's offset is added to a fixed stage spot, so an offset of zero puts the
        // opponent at (-4.8, -3.78). DefaultPosition gets the same value as the transform; change
        // both together.
        const platform::Vector3 position = record.pos2Offset + platform::Vector3{-4.8f, -3.78f, 0};
        t.SetPosition(position);
        stage.opponentAnimator->DefaultPosition = position;
        ApplySkin(*stage.opponentAnimator, record.Animations, kOpponentSkinPlaces);
        stage.opponentAnimator->Play("Idle Loop");
    }
    if (stage.girlfriendAnimator) stage.girlfriendAnimator->gameObject().SetActive(record.activeGF);
    if (stage.backgroundDefault) {
        stage.backgroundDefault->sprite = record.Background;
        platform::Transform& t = stage.backgroundDefault->transform();
        t.SetPosition({record.BGPos.x, record.BGPos.y, 0});
        t.localScale = {record.BGScale.x, record.BGScale.y, t.localScale.z};
    }

    platform::Engine& engine = gameObject().engine();
    // Copies made by an earlier setup are destroyed before the list is cleared, since the list is
    // what finds them here. An entry whose object is already gone is skipped.
    for (auto& old : stage.listSceneAnims) {
        if (platform::GameObject* object = old.Get()) engine.Destroy(*object);
    }
    stage.listSceneAnims.clear();
    if (record.haveSceneAnim && stage.SceneAnim) {
        for (const content::SceneAnims& entry : record.SceneAnims) {
            platform::GameObject& copy = engine.Instantiate(*stage.SceneAnim);
            copy.SetActive(true);
            auto* animator = copy.GetComponent<Kinetto::SpriteAnimator>();
            if (animator) {
                auto animation = std::make_shared<Kinetto::SpriteAnimation>();
                animation->FPS = 24;
                animation->SpriteAnimationType = Kinetto::SpriteAnimationType::Looping;
                // The frame list is copied, so the animation has its own list and changes to it
                // leave the record's as it was.
                animation->Frames = std::make_shared<Kinetto::FrameList>(*entry.anims);
                animator->spriteAnimations.push_back(animation);
                animator->DefaultPosition = entry.pos;
            }
            copy.transform.SetPosition(entry.pos);
            copy.transform.localScale = entry.scale;
            if (auto* renderer = copy.GetComponent<platform::SpriteRenderer>()) renderer->sortingOrder = entry.layer;
            if (animator) animator->Play();
            stage.listSceneAnims.emplace_back(&copy);
        }
    }

    ownBoyfriend_ = {};
    if (stage.boyfriendAnimator) {
        platform::Transform& t = stage.boyfriendAnimator->transform();
        t.localScale = {record.scale1, record.scale1, t.localScale.z};
        const platform::Vector3 position = record.pos1Offset + platform::Vector3{2.93f, -3.65f, 0};
        t.SetPosition(position);
        stage.boyfriendAnimator->DefaultPosition = position;
        // Scale and position apply to every record, but the pictures change only with bfAnim set.
        // With bfAnim set and BFAnimations empty, the portraits are replaced and the current
        // animations stay.
        if (record.bfAnim) {
            if (!record.BFAnimations.empty()) ApplySkin(*stage.boyfriendAnimator, record.BFAnimations, kBoyfriendSkinPlaces);
            stage.boyfriendPortraitNormal = record.BF_Portrait;
            stage.boyfriendPortraitDead = record.BF_DeadPortrait;
        }
    }

    SetHealth(100);
    ComputeCameraFocus();

    // In story mode the song's camera and panel stay off until CallStartSong turns them on.
    if (cameras.uiCamera) cameras.uiCamera->SetEnabled(!isStoryMode);
    if (hud.GamePlayPanel) hud.GamePlayPanel->SetActive(!isStoryMode);
    if (ads::AdsManager* ads = ads::AdsManager::Instance.Get()) ads->HideBanner();
    if (content::LoadingTransition* transition = content::LoadingTransition::instance.Get()) transition->Hide();

    if (isStoryMode) {
        // The count-in is not started on this path; CallStartSong starts it. Starting it here too
        // would run SongStart twice.
        CallStory();
    } else {
        StartRoutine(SongStart(), "SongStart");
    }
}

// Builds one chart note: a head from the lane's pool, then its hold pieces. In the note array,
// entry 0 is the time in milliseconds, 1 the type (side and lane) and 2 the hold length.
void Song::GenNote(const NoteBehaviour& spawner) {
    const Vyxora::VyxSong::VyxSection* section = spawner.section.get();
    const Vyxora::Json::NoteArray& note = spawner.note;
    const Vyxora::Decimal& type = note.at(1);
    bool mustHit = section->MustHitSection();
    // Types above 3 belong to the side opposite the section's. In a must-hit section, type 6 goes
    // to the opponent, and 6 modulo 4 gives lane 2, up.
    if (type > Vyxora::Decimal(3)) mustHit = !mustHit;
    const int lane = type.Remainder(4).ToInt32();
    if (lane < 0 || lane > 3) return;
    const float hold = note.at(2).ToFloat();

    const std::int64_t speed = Vyxora::PlayableSpeed(_song->Speed());
    const std::int64_t bpm = _song->Bpm();
    const float startSeconds = audio.startSound ? static_cast<float>(audio.startSound->LengthSeconds()) : 0.0f;
    const float placement =
        (note.at(0) / Vyxora::Decimal::FromFloat(notesOffset)).ToFloat() + noteDelay * static_cast<float>(speed);
    // Makes room for the start sound. bpm / 60 is a whole-number division: 150 BPM counts as 2, so
    // a 2-second sound at speed 3 lowers the note by 2 * 2 * 3 = 12 units.
    const float lowered = startSeconds * static_cast<float>(bpm / 60) * static_cast<float>(speed);
    platform::Transform* column = ColumnFor(mustHit, lane);
    // The head and its hold pieces are all placed at this one spot; what tells them apart in time
    // is strumTime.
    auto place = [&](platform::GameObject& object) {
        platform::Vector3 position = column->Position() + platform::Vector3{0, -1, 0} * placement;
        position.y -= lowered;
        object.transform.SetPosition(position);
    };

    platform::ObjectPool* pool = PoolForLane(lane);
    platform::GameObject& headObject = pool->Take();
    place(headObject);
    NoteObject* head = headObject.GetComponent<NoteObject>();
    if (const platform::SpritePtr& picture = lanes.noteHeadSprite.at(static_cast<std::size_t>(lane)); picture && head->_sprite)
        head->_sprite->sprite = picture;
    head->_scrollSpeed = -static_cast<float>(speed) / 100.0f;
    head->strumTime = note.at(0).ToFloat();
    head->type = lane;
    head->mustHit = mustHit;
    head->dummyNote = false;
    // The layer follows the section, not the note's side: a note flipped to the opponent in a
    // must-hit section still gets layer 1.
    head->layer = section->MustHitSection() ? 1 : 2;
    auto& sideLanes = mustHit ? player1NotesObjects : player2NotesObjects;
    sideLanes.at(static_cast<std::size_t>(lane)).push_back(head);

    const int pieces = Vyxora::HoldPieces(hold, stepCrochet);
    for (int i = 0; i < pieces; ++i) {
        platform::GameObject& pieceObject = lanes.holdNotesPool->Take();
        NoteObject* piece = pieceObject.GetComponent<NoteObject>();
        if (piece->_sprite) {
            // Only the last piece gets the end picture, so a hold of one piece shows just the end.
            piece->_sprite->sprite = (i == pieces - 1) ? lanes.holdNoteEnd.at(static_cast<std::size_t>(lane))
                                                       : lanes.holdNoteSprite.at(static_cast<std::size_t>(lane));
        }
        place(pieceObject);
        piece->type = lane;
        piece->mustHit = mustHit;
        piece->_scrollSpeed = -static_cast<float>(speed) / 100.0f;
        piece->susNote = true;
        piece->dummyNote = false;
        // Piece i is due i + 1 steps after the head. With a head at 1000 ms and steps of 125 ms,
        // the pieces fall at 1125, 1250, 1375 and so on.
        piece->strumTime = stepCrochet + (head->strumTime + stepCrochet * static_cast<float>(i));
        piece->lastSusNote = i == pieces - 1;
        piece->layer = head->layer;
        // Called once the piece's lane, speed, time and layer are set, and before it joins the
        // lane behind its head.
        piece->GenerateHold();
        sideLanes.at(static_cast<std::size_t>(lane)).push_back(piece);
    }
}

// Moves curIndex on to the song being set up, then opens its story. Call it once per song:
// RestartNotLoading compares curIndex with the week's last index to decide whether another song
// follows.
void Song::CallStory() {
    ++curIndex;
    if (hud.battleCanvas) hud.battleCanvas->matchWidthOrHeight = 1;
    if (StoryObject) {
        StoryObject->settings = settings;
        StoryObject->Init(curIndex);
    }
}

// Ends the story part: undoes what GenerateSong and CallStory set for it and starts the same
// count-in that a free-play song gets at once.
void Song::CallStartSong() {
    if (cameras.uiCamera) cameras.uiCamera->SetEnabled(true);
    if (hud.GamePlayPanel) hud.GamePlayPanel->SetActive(true);
    StartRoutine(SongStart(), "SongStart");
    if (hud.battleCanvas) hud.battleCanvas->matchWidthOrHeight = 0;
}

// The count-in waits a second, plays the start sound and waits out its length, or no further time
// without one. Music, vocals and clock then start with no wait between them, so they share one
// zero.
platform::Routine Song::SongStart() {
    co_await platform::WaitSeconds(1.0);
    const float t = audio.startSound ? static_cast<float>(audio.startSound->LengthSeconds()) : 0.0f;
    if (audio.soundSource) {
        audio.soundSource->volume = settings.voicesVolume;
        if (audio.startSound) audio.soundSource->PlayOneShot(audio.startSound);
    }
    if (hud.setReady) {
        hud.setReady->gameObject().SetActive(true);
        hud.setReady->Set(t);
    }
    co_await platform::WaitSeconds(t);
    // Both at the run's rate: they are stretched as one, so they stay together.
    if (audio.musicSources) {
        audio.musicSources->clip = audio.musicClip;
        audio.musicSources->tempo = static_cast<float>(MusicRate());
        audio.musicSources->Play();
    }
    if (audio.vocalSource) {
        audio.vocalSource->clip = audio.vocalClip;
        audio.vocalSource->tempo = static_cast<float>(MusicRate());
        audio.vocalSource->Play();
    }
    // PauseSong does nothing until this is set, so the pause screen cannot open during the
    // count-in.
    songStarted = true;
    if (Player* player = Player::instance.Get()) player->GameReady = true;
    stopwatch.Start(audio.musicSources.Get(), MusicRate());
    ForgetNoteFrame();
    // The seek must follow the clock's Start, which sets it to zero and would wipe out an earlier
    // move.
    if (IsPractice()) PracticeSeek(PracticeStartMs());
    LogClockSource();
    StartHealthIconPulse();
}

// Call it after stopwatch.Start, which chooses the source reported here.
void Song::LogClockSource() const {
    if (stopwatch.GetSource() == SongClock::Source::AudioDevice) {
        const platform::audio::AudioSystem* audio = platform::audio::AudioSystem::Current();
        platform::Log::Line("Song clock: follows the music at the audio device (" +
                            (audio ? audio->DeviceDescription() : std::string("unknown")) + ")");
    } else {
        platform::Log::Line("Song clock: the frame clock (no audio device tells when it played what)");
    }
}

// Both icons jump to 1.25, stay there for a beat and shrink to 1 in 0.15 s, over and over. At 120
// BPM a round lasts 0.5 + 0.15 = 0.65 s. The boyfriend's x scale stays negative throughout, which
// keeps his icon mirrored.
void Song::StartHealthIconPulse() {
    if (!hud.boyfriendHealthIcon || !hud.enemyHealthIcon) return;
    hud.boyfriendHealthIcon->transform().localScale = {-1.25f, 1.25f, 1};
    hud.enemyHealthIcon->transform().localScale = {1.25f, 1.25f, 1};
    auto& sequence = gameObject().engine().Tweens().NewSequence();
    sequence.AppendInterval(beatsPerSecond);
    sequence.Append(platform::DoScale(hud.enemyHealthIcon->transform(), {1, 1, 1}, 0.15f));
    sequence.Join(platform::DoScale(hud.boyfriendHealthIcon->transform(), {-1, 1, 1}, 0.15f));
    sequence.SetLoops(-1, platform::LoopType::Restart);
    sequence.SetTarget(gameObject());
    pulseTween_ = sequence.Id();
}

}  // namespace gameplay
