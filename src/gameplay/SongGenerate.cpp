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
#include "menu/OptionsV2.h"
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

platform::ObjectPool* Song::PoolForLane(int lane) const {
    switch (lane) {
        case 0: return leftNotesPool;
        case 1: return downNotesPool;
        case 2: return upNotesPool;
        default: return rightNotesPool;
    }
}

platform::Transform* Song::ColumnFor(bool mustHit, int lane) const {
    const std::array<platform::Transform*, 4> player{player1Left, player1Down, player1Up, player1Right};
    const std::array<platform::Transform*, 4> opponent{player2Left, player2Down, player2Up, player2Right};
    return (mustHit ? player : opponent).at(static_cast<std::size_t>(lane));
}

void Song::GenerateSong() {
    _song = std::make_unique<Vyxora::VyxSong>(jsonData, Vyxora::VyxSong::DataReadType::AsRawJson);
    // A chart asking for more than the game can build is refused before anything is built.
    const auto issues = Vyxora::CheckChartLimits(_song->Records());
    if (const Vyxora::ChartIssue* refused = Vyxora::FirstError(issues)) throw std::runtime_error(refused->message);
    for (const Vyxora::ChartIssue& issue : issues) platform::Log::Warning("Chart: " + issue.message);
    const float bpm = static_cast<float>(_song->Bpm());
    beatsPerSecond = 60.0f / bpm;
    beatMs_ = 60000.0 / static_cast<double>(bpm);
    stepCrochet = 60.0f / bpm * 1000.0f * 0.25f;

    for (auto& lane : player1NotesObjects) lane.clear();
    for (auto& lane : player2NotesObjects) lane.clear();
    player1NotesObjects.clear();
    player2NotesObjects.clear();
    for (platform::ObjectPool* pool : {leftNotesPool, downNotesPool, upNotesPool, rightNotesPool, holdNotesPool}) {
        if (pool) pool->ReleaseAll();
    }
    player1NotesObjects.assign(4, {});
    player2NotesObjects.assign(4, {});
    for (auto& lane : player1NotesObjects) lane.reserve(256);
    for (auto& lane : player2NotesObjects) lane.reserve(256);
    for (const auto& section : _song->Sections) {
        for (const auto& note : section->Notes) _noteBehaviours.emplace_back(section, note);
    }

    songSetupDone = true;
    stopwatch.Reset();

    if (musicSources) {
        musicSources->loop = false;
        musicSources->volume = menu::OptionsV2::instVolume;
        musicSources->Stop();
    }
    if (vocalSource) vocalSource->volume = menu::OptionsV2::voicesVolume;
    if (oopsSource) oopsSource->volume = menu::OptionsV2::miscVolume / 5.0f;
    ForgetNoteFrame();

    const content::SongAsyncData& record = *songAsyncData;
    if (enemyHealthBar) enemyHealthBar->SetColor(record.healthColor.ToColor());
    enemyPotrait = record.Potrait;
    enemyDeadpotrait = record.DeadPotrait;

    if (opponentAnimator) {
        platform::Transform& t = opponentAnimator->transform();
        t.localScale = {record.scale2, record.scale2, t.localScale.z};
        const platform::Vector3 position = record.pos2Offset + platform::Vector3{-4.8f, -3.78f, 0};
        t.SetPosition(position);
        opponentAnimator->DefaultPosition = position;
        ApplySkin(*opponentAnimator, record.Animations, kOpponentSkinPlaces);
        opponentAnimator->Play("Idle Loop");
    }
    if (girlfriendAnimator) girlfriendAnimator->gameObject().SetActive(record.activeGF);
    if (backgroundDefault) {
        backgroundDefault->sprite = record.Background;
        platform::Transform& t = backgroundDefault->transform();
        t.SetPosition({record.BGPos.x, record.BGPos.y, 0});
        t.localScale = {record.BGScale.x, record.BGScale.y, t.localScale.z};
    }

    platform::Engine& engine = gameObject().engine();
    for (auto& old : listSceneAnims) {
        if (platform::GameObject* object = old.Get()) engine.Destroy(*object);
    }
    listSceneAnims.clear();
    if (record.haveSceneAnim && SceneAnim) {
        for (const content::SceneAnims& entry : record.SceneAnims) {
            platform::GameObject& copy = engine.Instantiate(*SceneAnim);
            copy.SetActive(true);
            auto* animator = copy.GetComponent<Kinetto::SpriteAnimator>();
            if (animator) {
                auto animation = std::make_shared<Kinetto::SpriteAnimation>();
                animation->FPS = 24;
                animation->SpriteAnimationType = Kinetto::SpriteAnimationType::Looping;
                animation->Frames = std::make_shared<Kinetto::FrameList>(*entry.anims);
                animator->spriteAnimations.push_back(animation);
                animator->DefaultPosition = entry.pos;
            }
            copy.transform.SetPosition(entry.pos);
            copy.transform.localScale = entry.scale;
            if (auto* renderer = copy.GetComponent<platform::SpriteRenderer>()) renderer->sortingOrder = entry.layer;
            if (animator) animator->Play();
            listSceneAnims.emplace_back(&copy);
        }
    }

    ownBoyfriend_ = {};
    if (boyfriendAnimator) {
        platform::Transform& t = boyfriendAnimator->transform();
        t.localScale = {record.scale1, record.scale1, t.localScale.z};
        const platform::Vector3 position = record.pos1Offset + platform::Vector3{2.93f, -3.65f, 0};
        t.SetPosition(position);
        boyfriendAnimator->DefaultPosition = position;
        if (record.bfAnim) {
            if (!record.BFAnimations.empty()) ApplySkin(*boyfriendAnimator, record.BFAnimations, kBoyfriendSkinPlaces);
            boyfriendPortraitNormal = record.BF_Portrait;
            boyfriendPortraitDead = record.BF_DeadPortrait;
        }
    }

    SetHealth(100);
    ComputeCameraFocus();

    if (uiCamera) uiCamera->SetEnabled(!isStoryMode);
    if (GamePlayPanel) GamePlayPanel->SetActive(!isStoryMode);
    if (ads::AdsManager* ads = ads::AdsManager::Instance.Get()) ads->HideBanner();
    if (content::LoadingTransition* transition = content::LoadingTransition::instance.Get()) transition->Hide();

    if (isStoryMode) {
        CallStory();
    } else {
        StartRoutine(SongStart(), "SongStart");
    }
}

void Song::GenNote(const NoteBehaviour& spawner) {
    const Vyxora::VyxSong::VyxSection* section = spawner.section.get();
    const Vyxora::Json::NoteArray& note = spawner.note;
    const Vyxora::Decimal& type = note.at(1);
    bool mustHit = section->MustHitSection();
    if (type > Vyxora::Decimal(3)) mustHit = !mustHit;
    const int lane = type.Remainder(4).ToInt32();
    if (lane < 0 || lane > 3) return;
    const float hold = note.at(2).ToFloat();

    const std::int64_t speed = Vyxora::PlayableSpeed(_song->Speed());
    const std::int64_t bpm = _song->Bpm();
    const float startSeconds = startSound ? static_cast<float>(startSound->LengthSeconds()) : 0.0f;
    const float placement =
        (note.at(0) / Vyxora::Decimal::FromFloat(notesOffset)).ToFloat() + noteDelay * static_cast<float>(speed);
    const float lowered = startSeconds * static_cast<float>(bpm / 60) * static_cast<float>(speed);
    platform::Transform* column = ColumnFor(mustHit, lane);
    auto place = [&](platform::GameObject& object) {
        platform::Vector3 position = column->Position() + platform::Vector3{0, -1, 0} * placement;
        position.y -= lowered;
        object.transform.SetPosition(position);
    };

    platform::ObjectPool* pool = PoolForLane(lane);
    platform::GameObject& headObject = pool->Take();
    place(headObject);
    NoteObject* head = headObject.GetComponent<NoteObject>();
    head->_scrollSpeed = -static_cast<float>(speed) / 100.0f;
    head->strumTime = note.at(0).ToFloat();
    head->type = lane;
    head->mustHit = mustHit;
    head->dummyNote = false;
    head->layer = section->MustHitSection() ? 1 : 2;
    auto& lanes = mustHit ? player1NotesObjects : player2NotesObjects;
    lanes.at(static_cast<std::size_t>(lane)).push_back(head);

    const int pieces = Vyxora::HoldPieces(hold, stepCrochet);
    for (int i = 0; i < pieces; ++i) {
        platform::GameObject& pieceObject = holdNotesPool->Take();
        NoteObject* piece = pieceObject.GetComponent<NoteObject>();
        if (piece->_sprite) {
            piece->_sprite->sprite = (i == pieces - 1) ? holdNoteEnd.at(static_cast<std::size_t>(lane))
                                                       : holdNoteSprite.at(static_cast<std::size_t>(lane));
        }
        place(pieceObject);
        piece->type = lane;
        piece->mustHit = mustHit;
        piece->_scrollSpeed = -static_cast<float>(speed) / 100.0f;
        piece->susNote = true;
        piece->dummyNote = false;
        piece->strumTime = stepCrochet + (head->strumTime + stepCrochet * static_cast<float>(i));
        piece->lastSusNote = i == pieces - 1;
        piece->layer = head->layer;
        piece->GenerateHold();
        lanes.at(static_cast<std::size_t>(lane)).push_back(piece);
    }
}

void Song::CallStory() {
    ++curIndex;
    if (battleCanvas) battleCanvas->matchWidthOrHeight = 1;
    if (StoryObject) StoryObject->Init(curIndex);
}

void Song::CallStartSong() {
    if (uiCamera) uiCamera->SetEnabled(true);
    if (GamePlayPanel) GamePlayPanel->SetActive(true);
    StartRoutine(SongStart(), "SongStart");
    if (battleCanvas) battleCanvas->matchWidthOrHeight = 0;
}

platform::Routine Song::SongStart() {
    co_await platform::WaitSeconds(1.0);
    const float t = startSound ? static_cast<float>(startSound->LengthSeconds()) : 0.0f;
    if (soundSource) {
        soundSource->volume = menu::OptionsV2::voicesVolume;
        if (startSound) soundSource->PlayOneShot(startSound);
    }
    if (setReady) {
        setReady->gameObject().SetActive(true);
        setReady->Set(t);
    }
    co_await platform::WaitSeconds(t);
    if (musicSources) {
        musicSources->clip = musicClip;
        musicSources->Play();
    }
    if (vocalSource) {
        vocalSource->clip = vocalClip;
        vocalSource->Play();
    }
    songStarted = true;
    if (Player* player = Player::instance.Get()) player->GameReady = true;
    stopwatch.Start(musicSources);
    ForgetNoteFrame();
    LogClockSource();
    StartHealthIconPulse();
}

void Song::LogClockSource() const {
    if (stopwatch.GetSource() == SongClock::Source::AudioDevice) {
        const platform::audio::AudioSystem* audio = platform::audio::AudioSystem::Current();
        platform::Log::Line("Song clock: follows the music at the audio device (" +
                            (audio ? audio->DeviceDescription() : std::string("unknown")) + ")");
    } else {
        platform::Log::Line("Song clock: the frame clock (no audio device tells when it played what)");
    }
}

void Song::StartHealthIconPulse() {
    if (!boyfriendHealthIcon || !enemyHealthIcon) return;
    boyfriendHealthIcon->transform().localScale = {-1.25f, 1.25f, 1};
    enemyHealthIcon->transform().localScale = {1.25f, 1.25f, 1};
    auto& sequence = gameObject().engine().Tweens().NewSequence();
    sequence.AppendInterval(beatsPerSecond);
    sequence.Append(platform::DoScale(enemyHealthIcon->transform(), {1, 1, 1}, 0.15f));
    sequence.Join(platform::DoScale(boyfriendHealthIcon->transform(), {-1, 1, 1}, 0.15f));
    sequence.SetLoops(-1, platform::LoopType::Restart);
    sequence.SetTarget(gameObject());
    pulseTween_ = sequence.Id();
}

}  // namespace gameplay
