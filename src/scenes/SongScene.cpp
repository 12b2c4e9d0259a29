/*
 * Builds the song scene from code: cameras, stage, receptors, note pools, popups, the battle
 * canvas and the sound sources. BuildSongScene loads the art first, then calls one builder per
 * part; the builders make objects and store pointers to them in the parts of the Song controller,
 * which doesn't own them. Lanes are indexed in one order throughout, so art keys, columns, pools
 * and buttons agree. Objects that serve as patterns for copies are kept inactive, and
 * SongSceneTemplates finds them again once the scene stands.
 */
#include "scenes/SongScene.h"

#include <array>
#include <memory>

#include "animation/SpriteAnimator.h"
#include "gameplay/CameraMovement.h"
#include "gameplay/KeyboardShortcuts.h"
#include "gameplay/LaneCover.h"
#include "gameplay/OnScreenControls.h"
#include "gameplay/NoteObject.h"
#include "gameplay/Player.h"
#include "gameplay/RatingObject.h"
#include "gameplay/ScreenLayout.h"
#include "gameplay/Song.h"
#include "platform/ObjectPool.h"
#include "platform/animator/StateAnimator.h"
#include "platform/audio/AudioSource.h"
#include "platform/media/WorldText.h"
#include "menu/ButtonLayout.h"
#include "menu/OptionsV2.h"
#include "platform/ui/FocusScope.h"
#include "platform/world/Camera.h"
#include "scenes/AuthoredAssets.h"
#include "scenes/PracticeScreen.h"
#include "scenes/SceneBuilding.h"
#include "scenes/SongMeters.h"

namespace scenes {
namespace {

using platform::Vector2;
using platform::Vector3;

// The index in this array is the lane number used across the scene: columns, pools, receptors,
// buttons and the index given to the player's controls. The words are also parts of art keys, so
// reordering or renaming them affects both.
const std::array<const char*, 4> kLanes{"left", "down", "up", "right"};
// Runs in step with kBoyfriendKeys: entry 5, "Sing Left Miss", takes its frames from
// "char/bf/leftMiss". The opponent uses the first five names, so idle and the four directions have
// to stay in front.
const std::array<const char*, 9> kBoyfriendAnimations{"Idle Loop",      "Sing Left",      "Sing Down",
                                                      "Sing Up",        "Sing Right",     "Sing Left Miss",
                                                      "Sing Down Miss", "Sing Up Miss",   "Sing Right Miss"};
const std::array<const char*, 9> kBoyfriendKeys{"idle",     "left",     "down",   "up",       "right",
                                                "leftMiss", "downMiss", "upMiss", "rightMiss"};

// Lane columns relative to their receptor group.
constexpr std::array<float, 4> kLaneX{-1.65f, -0.55f, 0.55f, 1.65f};
// Shared by receptors and note heads so that a note fits the receptor it reaches. The hold body's
// world height below has the same 0.56 written out, so a change here needs one there.
constexpr float kNoteScale = 0.56f;
// A hold body piece is drawn at (0.56, L × -0.56) scale with L from the step length and the
// scroll speed; at this world height consecutive pieces meet exactly whatever the tempo.
constexpr float kHoldBodyWorldHeight = 0.45f / (1.84f * 0.56f);

// The pools live as long as the scene.
class NotePools : public platform::Component {
public:
    // Pools 0 to 3 hold the heads of the lanes in lane order, pool 4 the hold pieces for all
    // lanes. The song's lanes keep pointers into this array.
    std::array<platform::ObjectPool, 5> pools;
    std::array<platform::GameObject*, 5> templates{};
};

// Joins the parts of an art key or an object name: "receptor/", "left" and "/normal" give
// "receptor/left/normal".
std::string Key(const char* prefix, const char* middle, const char* suffix = "") {
    return std::string(prefix) + middle + suffix;
}

// The animation shares the frame list it is given and doesn't copy it, so a later change to that
// list shows in the animation too.
Kinetto::SpriteAnimationPtr Animation(std::string name, Kinetto::SharedFrames frames,
                                      Kinetto::SpriteAnimationType type = Kinetto::SpriteAnimationType::PlayOnce,
                                      int fps = 24) {
    auto animation = std::make_shared<Kinetto::SpriteAnimation>();
    animation->Name = std::move(name);
    animation->Frames = std::move(frames);
    animation->SpriteAnimationType = type;
    animation->FPS = fps;
    return animation;
}

// A copy of a sprite drawn at a different size in the world.
platform::SpritePtr WithWorldHeight(const platform::SpritePtr& sprite, float worldHeight) {
    // A missing sprite stays null and is passed on, so callers need no check of their own.
    if (!sprite) return sprite;
    // Works on a copy because the sprite may be shared through the art, and other users must keep
    // its size.
    auto copy = std::make_shared<platform::render::Sprite>(*sprite);
    const float pixels = copy->PixelSize().y;
    // World height is pixels divided by pixels per unit, so the wanted height gives the unit: 50
    // pixels at height 0.5 need 100. A zero height on either side leaves the copy at its own scale
    // and avoids a division by zero.
    if (pixels > 0 && worldHeight > 0) copy->pixelsPerUnit = pixels / worldHeight;
    return copy;
}

struct StateClip {
    std::string name;
    Kinetto::SharedFrames frames;
    float framesPerSecond;
    bool loop;
    // Names the state that follows in the same machine, or is empty for none. The hit effect names
    // "Hidden" here, so it disappears by itself after its frames.
    std::string next;
};

// A one-layer state machine of frame clips on the object's sprite renderer (or, for UI, its
// image when `drawIntoImage` is set).
std::shared_ptr<platform::StateMachine> MakeStates(std::initializer_list<StateClip> states, std::string defaultState) {
    auto machine = std::make_shared<platform::StateMachine>();
    platform::AnimatorLayer layer;
    layer.name = "Base Layer";
    // Has to be the name of one of the states given; nothing here compares them.
    layer.defaultState = std::move(defaultState);
    for (const StateClip& state : states) {
        auto clip = std::make_shared<platform::AnimationClip>();
        // The list is copied into the clip, unlike in Animation, so later changes to the art's
        // list don't reach a machine already made.
        if (state.frames) clip->frames = *state.frames;
        // Covers both a state given no list, such as "Hidden", and an art key without frames: a
        // clip ends up with at least one frame, and a null one clears the picture.
        if (clip->frames.empty()) clip->frames.push_back(nullptr);  // shows nothing
        clip->framesPerSecond = state.framesPerSecond;
        clip->wrap = state.loop ? platform::ClipWrap::Loop : platform::ClipWrap::Once;
        layer.states.push_back({state.name, clip, state.next});
    }
    machine->layers.push_back(std::move(layer));
    return machine;
}

platform::StateAnimator& AddStates(platform::GameObject& object, std::initializer_list<StateClip> states,
                                   std::string defaultState, bool drawIntoImage = false) {
    auto& animator = object.AddComponent<platform::StateAnimator>();
    animator.stateMachine = MakeStates(states, std::move(defaultState));
    // Needed where the object has an Image and no sprite renderer, as the figure on the death
    // screen does.
    if (drawIntoImage) animator.DrawInto<platform::Image>();
    return animator;
}

// Each builder below makes one part of the scene, in the order the scene has always been made
// in (later objects draw over earlier ones of the same order), and returns or fills the song's
// part with what it made.

gameplay::SongCameras BuildCameras(platform::Engine& engine) {
    gameplay::SongCameras cameras;
    platform::GameObject& mainCameraObject = engine.CreateObject("Main Camera");
    mainCameraObject.transform.SetPosition({0, 0, -10});
    auto& mainCamera = mainCameraObject.AddComponent<platform::Camera>();
    // This camera draws the stage layer and the other one the notes layer, so an object's layer
    // decides which picture it is part of. On another layer it would be seen by neither.
    mainCamera.cullingMask = platform::Camera::LayerBit(kStageLayer);
    mainCamera.clearBackground = true;
    mainCamera.depth = 0;
    auto& cameraMovement = mainCameraObject.AddComponent<gameplay::CameraMovement>();
    cameraMovement.speed = 0.04f;
    cameras.mainCamera = &mainCamera;

    platform::GameObject& uiCameraObject = engine.CreateObject("UI Camera");
    uiCameraObject.transform.SetPosition({0, 2, -10});
    auto& uiCamera = uiCameraObject.AddComponent<platform::Camera>();
    uiCamera.cullingMask = platform::Camera::LayerBit(kNotesLayer);
    // The higher depth puts the notes' picture over the stage.
    uiCamera.depth = 1;
    // Taken as half the height of the view, 3.5 around y 2 shows -1.5 to 5.5, which leaves the
    // receptors at 4.45 about one unit below the top.
    uiCamera.orthographicSize = 3.5f;
    cameras.uiCamera = &uiCamera;
    return cameras;
}

// The background, the three singers and the template of the record's scene animations.
gameplay::SongStage BuildStage(platform::Engine& engine, AuthoredAssets& art) {
    gameplay::SongStage stage;
    // Made without a sprite, since the picture comes with the song's record. The sorting orders
    // -10, -1, 0 and 1 stack background, girlfriend, opponent and boyfriend from back to front.
    stage.backgroundDefault = &MakeSprite(engine, "Background", nullptr, nullptr, {-1, 0, 0}, -10, kStageLayer);

    auto& girlfriend = MakeSprite(engine, "Girlfriend", nullptr, nullptr, {-0.9f, -3.3f, 0}, -1, kStageLayer);
    auto& girlfriendAnimator = girlfriend.gameObject().AddComponent<Kinetto::SpriteAnimator>();
    girlfriendAnimator.spriteAnimations.push_back(
        Animation("Idle Loop", art.Frames("char/gf/idle"), Kinetto::SpriteAnimationType::Looping));
    // Repeats the position the sprite was made at. The two have to be changed together, or the
    // singer's resting place and first place differ.
    girlfriendAnimator.DefaultPosition = {-0.9f, -3.3f, 0};
    stage.girlfriendAnimator = &girlfriendAnimator;

    auto& opponent = MakeSprite(engine, "Opponent", nullptr, nullptr, {-4.8f, -3.78f, 0}, 0, kStageLayer);
    auto& opponentAnimator = opponent.gameObject().AddComponent<Kinetto::SpriteAnimator>();
    opponentAnimator.playAutomatically = false;  // its frames come with the song's record
    // Five named animations with empty lists stand ready for the record's frames. A new list is
    // made per animation, so filling one leaves the others alone.
    for (std::size_t i = 0; i < 5; ++i) {
        opponentAnimator.spriteAnimations.push_back(Animation(kBoyfriendAnimations[i], std::make_shared<Kinetto::FrameList>(),
                                                              i == 0 ? Kinetto::SpriteAnimationType::Looping
                                                                     : Kinetto::SpriteAnimationType::PlayOnce));
    }
    stage.opponentAnimator = &opponentAnimator;

    auto& boyfriend = MakeSprite(engine, "Boyfriend", nullptr, nullptr, {2.93f, -3.65f, 0}, 1, kStageLayer);
    auto& boyfriendAnimator = boyfriend.gameObject().AddComponent<Kinetto::SpriteAnimator>();
    // Index 0, the idle, is the one that loops; the four directions and their four misses play
    // once.
    for (std::size_t i = 0; i < 9; ++i) {
        boyfriendAnimator.spriteAnimations.push_back(
            Animation(kBoyfriendAnimations[i], art.Frames(Key("char/bf/", kBoyfriendKeys[i])),
                      i == 0 ? Kinetto::SpriteAnimationType::Looping : Kinetto::SpriteAnimationType::PlayOnce));
    }
    boyfriendAnimator.DefaultPosition = {2.93f, -3.65f, 0};
    stage.boyfriendAnimator = &boyfriendAnimator;
    stage.boyfriendPortraitNormal = art.Sprite("icon/bf");
    stage.boyfriendPortraitDead = art.Sprite("iconDead/bf");

    // A pattern for the record's scene animations: it has the renderer and animator a copy needs,
    // but no frames, doesn't start by itself and stays inactive.
    platform::GameObject& sceneAnimTemplate = engine.CreateObject("Scene Animation");
    sceneAnimTemplate.layer = kStageLayer;
    sceneAnimTemplate.AddComponent<platform::SpriteRenderer>();
    sceneAnimTemplate.AddComponent<Kinetto::SpriteAnimator>().playAutomatically = false;
    sceneAnimTemplate.SetActive(false);
    stage.SceneAnim = &sceneAnimTemplate;
    return stage;
}

// One side's receptor group: four receptors with their states, each lane's spawn column, and
// on the player's side the hit effects.
void BuildSide(platform::Engine& engine, AuthoredAssets& art, const char* name, float x, bool isPlayer,
               gameplay::SongLanes& lanes) {
    // The group stands at the middle of its four lanes, and kLaneX spreads them evenly around it
    // with 1.1 between neighbours.
    platform::GameObject& group = engine.CreateObject(name);
    group.layer = kNotesLayer;
    group.transform.SetPosition({x, 4.45f, 15});
    for (std::size_t lane = 0; lane < 4; ++lane) {
        // The receptor starts on the first frame of its normal state. Calling front() on an empty
        // list is undefined, so art without frames gives a null sprite instead. The position is x
        // + kLaneX even under the group: the player's left lane stands at 2.8 - 1.65 = 1.15.
        auto& receptor = MakeSprite(engine, Key(name, " ", kLanes[lane]), &group.transform,
                                    art.Frames(Key("receptor/", kLanes[lane], "/normal"))->empty()
                                        ? nullptr
                                        : art.Frames(Key("receptor/", kLanes[lane], "/normal"))->front(),
                                    {x + kLaneX[lane], 4.45f, 15}, 2, kNotesLayer);
        receptor.transform().localScale = {kNoteScale, kNoteScale, 1};
        // "Normal" loops; the other two play once and name no next state, so going back to
        // "Normal" is left to the code that drives the animator.
        auto& states = AddStates(
            receptor.gameObject(),
            {{"Normal", art.Frames(Key("receptor/", kLanes[lane], "/normal")), 24, true, ""},
             {"Pressed", art.Frames(Key("receptor/", kLanes[lane], "/pressed")), 24, false, ""},
             {"Activated", art.Frames(Key("receptor/", kLanes[lane], "/activated")), 24, false, ""}},
            "Normal");
        // Keeps the state names of the untinted machine, so one can take the other's place without
        // its callers using other names. Both sides fill the same slot from the same keys.
        lanes.tintArt.receptorStates[lane] =
            MakeStates({{"Normal", art.Frames(Key("tint/receptor/", kLanes[lane], "/normal")), 24, true, ""},
                        {"Pressed", art.Frames(Key("tint/receptor/", kLanes[lane], "/pressed")), 24, false, ""},
                        {"Activated", art.Frames(Key("tint/receptor/", kLanes[lane], "/activated")), 24, false, ""}},
                       "Normal");
        // The spawn column is an object of its own at the receptor's place, so it doesn't carry
        // the receptor's scale of 0.56.
        platform::GameObject& column = engine.CreateObject(Key(name, " column ", kLanes[lane]), &group.transform);
        column.transform.SetPosition({x + kLaneX[lane], 4.45f, 15});
        if (isPlayer) {
            lanes.player1NoteSprites[lane] = &receptor;
            lanes.player1NotesAnimators[lane] = &states;
            // Order 6 puts the effect over the note heads at 5, the hold pieces at 4 and the
            // receptors at 2. As a child of the receptor it takes on its scale and moves with it.
            auto& effect = MakeSprite(engine, Key("Hit effect ", kLanes[lane]), &receptor.transform(), nullptr,
                                      {x + kLaneX[lane], 4.45f, 14}, 6, kNotesLayer);
            // The effect's playing state is named after the lane number, "0" to "3", and not after
            // the direction, so it has to be asked for by that text.
            const std::string laneNumber = std::to_string(lane);
            lanes.player1NotesEffectAnimators[lane] =
                &AddStates(effect.gameObject(),
                           {{"Hidden", nullptr, 24, true, ""},
                            {laneNumber, art.Frames(Key("hitEffect/", kLanes[lane])), 30, false, "Hidden"}},
                           "Hidden");
            lanes.tintArt.hitEffectStates[lane] =
                MakeStates({{"Hidden", nullptr, 24, true, ""},
                            {laneNumber, art.Frames(Key("tint/hitEffect/", kLanes[lane])), 30, false, "Hidden"}},
                           "Hidden");
        } else {
            // The opponent's receptor gets its states as well, but the lanes keep just its
            // renderer and no hit effect is made for it.
            lanes.player2NoteSprites[lane] = &receptor;
        }
        // Turns the lane index into the named column fields. The order has to match kLanes, or
        // notes of one direction would start in another's column.
        const auto columns = isPlayer ? std::array{&lanes.player1Left, &lanes.player1Down, &lanes.player1Up, &lanes.player1Right}
                                      : std::array{&lanes.player2Left, &lanes.player2Down, &lanes.player2Up, &lanes.player2Right};
        *columns[lane] = &column.transform;
    }
    (isPlayer ? lanes.player1Notes : lanes.player2Notes) = &group.transform;
}

// The player's lane cover and the strip behind the lanes, both hidden at their defaults.
void BuildLaneCover(platform::Engine& engine, AuthoredAssets& art, gameplay::Song& controller) {
    platform::GameObject& object = engine.CreateObject("Lane cover");
    object.layer = kNotesLayer;
    auto& laneCover = object.AddComponent<gameplay::LaneCover>();
    laneCover.song = &controller;
    // Strip and sheet share the plain white sprite and take their look from the renderer's colour.
    // The strip lies at depth 16, behind the receptors at 15, and the sheet at 13, in front of
    // them.
    auto& strip = MakeSprite(engine, "Lane background", &object.transform, art.Sprite("ui/white"), {2.8f, 4.45f, 16},
                             gameplay::LaneCover::kBackgroundOrder, kNotesLayer);
    strip.SetEnabled(false);
    auto& sheet = MakeSprite(engine, "Lane cover sheet", &object.transform, art.Sprite("ui/white"), {2.8f, 4.45f, 13},
                             gameplay::LaneCover::kCoverOrder, kNotesLayer);
    sheet.SetColor({0.07f, 0.06f, 0.12f, 1});
    sheet.SetEnabled(false);
    laneCover.background = &strip;
    laneCover.cover = &sheet;
    // A height chosen during play is the one the next run starts with (stored with the others).
    laneCover.onHeightChosen = [](int percent) { menu::OptionsV2::laneCoverPercent = percent; };
}

// The note heads of each lane and the hold pieces, made ahead so steady play makes none.
void BuildNotePools(platform::Engine& engine, AuthoredAssets& art, gameplay::SongLanes& lanes) {
    platform::GameObject& poolHolder = engine.CreateObject("Note pools");
    NotePools& holder = poolHolder.AddComponent<NotePools>();
    // A reference, not a copy: the pools have to be filled inside the component, because the lanes
    // are given their addresses below.
    auto& pools = holder.pools;
    for (std::size_t lane = 0; lane < 4; ++lane) {
        platform::GameObject& head = engine.CreateObject(Key("Note ", kLanes[lane]), &poolHolder.transform);
        head.layer = kNotesLayer;
        head.transform.localScale = {kNoteScale, kNoteScale, 1};
        head.AddComponent<platform::SpriteRenderer>().sprite = art.Sprite(Key("note/", kLanes[lane]));
        // One above the hold pieces, so a head covers the start of its own tail.
        head.GetComponent<platform::SpriteRenderer>()->sortingOrder = 5;
        head.AddComponent<gameplay::NoteObject>();
        // Switched off before the pool takes it as its pattern, so the template itself doesn't
        // show up as a stray note.
        head.SetActive(false);
        pools[lane] = platform::ObjectPool(head, &poolHolder.transform, 24);
        holder.templates[lane] = &head;
        // The body is resized so that consecutive pieces meet; the end piece keeps its own size.
        // The tinted body gets the same height, otherwise gaps or overlaps would appear when the
        // tinted art is used.
        lanes.holdNoteSprite[lane] = WithWorldHeight(art.Sprite(Key("holdBody/", kLanes[lane])), kHoldBodyWorldHeight);
        lanes.holdNoteEnd[lane] = art.Sprite(Key("holdEnd/", kLanes[lane]));
        lanes.tintArt.note[lane] = art.Sprite(Key("tint/note/", kLanes[lane]));
        lanes.tintArt.holdBody[lane] = WithWorldHeight(art.Sprite(Key("tint/holdBody/", kLanes[lane])), kHoldBodyWorldHeight);
        lanes.tintArt.holdEnd[lane] = art.Sprite(Key("tint/holdEnd/", kLanes[lane]));
    }
    platform::GameObject& piece = engine.CreateObject("Hold piece", &poolHolder.transform);
    piece.layer = kNotesLayer;
    auto& pieceSprite = piece.AddComponent<platform::SpriteRenderer>();
    pieceSprite.sortingOrder = 4;
    // Relies on the loop above having filled holdNoteSprite. One pool serves the four lanes, so
    // the left lane's body is just a start, and a piece taken for another lane needs that lane's
    // sprite.
    pieceSprite.sprite = lanes.holdNoteSprite[0];
    piece.AddComponent<gameplay::NoteObject>();
    piece.SetActive(false);
    pools[4] = platform::ObjectPool(piece, &poolHolder.transform, 96);
    holder.templates[4] = &piece;
    // The named pointers follow the lane order. They point into the holder component, so they are
    // good for as long as the "Note pools" object lives.
    lanes.leftNotesPool = &pools[0];
    lanes.downNotesPool = &pools[1];
    lanes.upNotesPool = &pools[2];
    lanes.rightNotesPool = &pools[3];
    lanes.holdNotesPool = &pools[4];
}

// Judgement popups and the combo counter, drawn in the world with the notes.
void BuildJudgements(platform::Engine& engine, AuthoredAssets& art, gameplay::SongHud& hud) {
    platform::GameObject& popup = engine.CreateObject("Rating popup");
    popup.layer = kNotesLayer;
    popup.transform.localScale = {0.7f, 0.7f, 1};
    auto& popupSprite = popup.AddComponent<platform::SpriteRenderer>();
    // Starts fully clear, so a copy shows nothing until its alpha is raised.
    popupSprite.SetColor({1, 1, 1, 0});
    popup.AddComponent<gameplay::RatingObject>().sprite = &popupSprite;
    popup.SetActive(false);
    hud.liteRatingObjectP1 = &popup;
    // Ordered from the best grade to the worst, the order the live meters use for grades 0 to 3.
    hud.RatingSprite = {art.Sprite("popup/sick"), art.Sprite("popup/good"), art.Sprite("popup/bad"), art.Sprite("popup/shit")};

    platform::GameObject& combo = engine.CreateObject("Combo");
    combo.layer = kNotesLayer;
    auto& comboSprite = combo.AddComponent<platform::SpriteRenderer>();
    // Far above the notes and the hit effects, so the counter stays readable when they cross it.
    comboSprite.sortingOrder = 200;
    comboSprite.SetColor({1, 1, 1, 0});
    auto& comboText = combo.AddComponent<platform::WorldText>();
    comboText.fontSizePx = 64;
    // Placed by its lower edge (the song lays the column out clear of the health bar's icons,
    // which the interface draws on top of the world), so a hit grows it away from them.
    comboText.pivot = {0.5f, 0.0f};
    hud.playerOneComboText = &comboText;
}

// The health bar with its icons, the score, "Bot Play", the song's name and the pause button,
// on the play panel of the interface canvas. Returns the panel.
platform::RectTransform& BuildPlayPanel(platform::Engine& engine, AuthoredAssets& art, platform::Transform& canvas,
                                        gameplay::Song& controller) {
    gameplay::SongHud& hud = controller.hud;
    platform::RectTransform& panel = MakeStretched(engine, "Game Play Panel", canvas);
    hud.GamePlayPanel = &panel.gameObject();

    // Across the bottom, or the top with downscroll (the song moves it there).
    platform::RectTransform& healthBar = MakeRect(engine, "Health Bar", panel.transform(), {0, 0}, {0, 100}, {-680, 22});
    // MakeRect puts both anchors on the left; moving the right one across makes the width relative
    // to the panel. The size of -680 then means 680 less than the panel: 1280 wide gives a bar of
    // 600, centred.
    healthBar.anchorMax = {1, 0};
    hud.healthBar = &healthBar;
    AddImage(healthBar, art.Sprite("healthBar/back"), platform::Color::White(), platform::Image::Type::Sliced);
    platform::RectTransform& enemyBar = MakeStretched(engine, "Enemy Health", healthBar.transform());
    // Being stretched, the fill is 8 smaller than the bar in both directions, which leaves a rim
    // of 4 around it. The player's fill uses the same inset so the two line up.
    enemyBar.sizeDelta = {-8, -8};
    auto& enemyBarImage = AddImage(enemyBar, art.Sprite("healthBar/fill"), {1, 0, 0, 1}, platform::Image::Type::Filled);
    // The enemy's part fills from the left and the player's from the right, so with shares that
    // add up to one they meet at a single point of the bar.
    enemyBarImage.fillOrigin = platform::Image::FillOrigin::Left;
    hud.enemyHealthBar = &enemyBarImage;
    platform::RectTransform& playerBar = MakeStretched(engine, "Player Health", healthBar.transform());
    playerBar.sizeDelta = {-8, -8};
    auto& playerBarImage =
        AddImage(playerBar, art.Sprite("healthBar/fill"), {0.4f, 1, 0.4f, 1}, platform::Image::Type::Filled);
    playerBarImage.fillOrigin = platform::Image::FillOrigin::Right;
    hud.boyfriendHealthBar = &playerBarImage;

    // A rect without size that serves as a single point: moving it carries both icons along. They
    // sit 52 to either side and are 100 wide, which leaves a gap of 4 between them.
    platform::RectTransform& icons = MakeRect(engine, "Health Icons", healthBar.transform(), {0.5f, 0.5f}, {0, 0}, {0, 0});
    hud.healthIconRect = &icons;
    platform::RectTransform& enemyIcon = MakeRect(engine, "Enemy Icon", icons.transform(), {0.5f, 0.5f}, {-52, 0}, {100, 100});
    platform::Image& enemyIconImage = AddImage(enemyIcon, nullptr);
    enemyIconImage.raycastTarget = false;
    enemyIconImage.preserveAspect = true;
    hud.enemyHealthIcon = &enemyIconImage;
    platform::RectTransform& playerIcon = MakeRect(engine, "Player Icon", icons.transform(), {0.5f, 0.5f}, {52, 0}, {100, 100});
    // Mirrors the icon so that it faces the enemy's. The pivot is its centre, so the flip doesn't
    // move it.
    playerIcon.transform().localScale = {-1, 1, 1};
    platform::Image& playerIconImage = AddImage(playerIcon, nullptr);
    playerIconImage.raycastTarget = false;
    playerIconImage.preserveAspect = true;
    hud.boyfriendHealthIcon = &playerIconImage;

    // The pivot is the left edge, so the score begins 330 right of the middle, 30 beyond the end
    // of a bar 600 wide, and grows away from it.
    platform::RectTransform& score = MakeRect(engine, "Score", panel.transform(), {0.5f, 0}, {330, 100}, {200, 40}, {0, 0.5f});
    hud.playerOneScoringText =
        &AddLabel(score, "000000", 30, {platform::render::HorizontalAlign::Left, platform::render::VerticalAlign::Middle});
    // Over the song's name, clear of the popups and the notes in every layout: the run is not the
    // player's.
    platform::RectTransform& bot = MakeRect(engine, "Bot Play", panel.transform(), {0, 0}, {20, 58}, {400, 40}, {0, 0});
    platform::Text& botPlayText =
        AddLabel(bot, "Bot Play", 30, {platform::render::HorizontalAlign::Left, platform::render::VerticalAlign::Bottom});
    botPlayText.SetColor({1.0f, 0.85f, 0.3f, 1});
    hud.botPlayText = &botPlayText;
    // Hidden at first, and kept through the text pointer, from which its object can be reached to
    // show it.
    bot.gameObject().SetActive(false);
    platform::RectTransform& title = MakeRect(engine, "Song Name", panel.transform(), {0, 0}, {20, 20}, {400, 36}, {0, 0});
    hud.SongNameText = &AddLabel(title, "", 26, {platform::render::HorizontalAlign::Left, platform::render::VerticalAlign::Bottom});

    // Where the layout editor keeps every lane button clear of it.
    auto& pauseButton = MakeButton(engine, "Pause Button", panel.transform(), menu::kPauseButtonPlace.anchor,
                                   menu::kPauseButtonPlace.position, menu::kPauseButtonPlace.size, "",
                                   [&controller] { controller.PauseSong(); });
    // MakeButton gives a sliced background for a text label; here it becomes the pause picture,
    // drawn whole and in its own proportions. The label is empty for the same reason.
    if (auto* image = pauseButton.gameObject().GetComponent<platform::Image>()) {
        image->sprite = art.Sprite("ui/pause");
        image->type = platform::Image::Type::Simple;
        image->preserveAspect = true;
    }
    return panel;
}

// The on-screen controls: four buttons where the settings put them, or four lane hitboxes.
gameplay::SongControls BuildControls(platform::Engine& engine, AuthoredAssets& art, platform::RectTransform& panel,
                                     gameplay::Player& player) {
    gameplay::SongControls controls;
    platform::RectTransform& buttons = MakeStretched(engine, "Control Buttons", panel.transform());
    controls.UI_Control_Button = &buttons.gameObject();
    // Maps the lane index to the named rect fields in the order of kLanes. The buttons are made in
    // the corner at {0, 0} and get their places later through these pointers.
    const std::array laneRects{&controls.LeftUI, &controls.DownUI, &controls.UpUI, &controls.RightUI};
    platform::RectTransform& hitboxes = MakeStretched(engine, "Control Hitboxes", panel.transform());
    controls.UI_Control_Hitbox = &hitboxes.gameObject();
    for (std::size_t lane = 0; lane < 4; ++lane) {
        // Captured by value in the listeners below, since they run long after this loop has ended.
        const int index = static_cast<int>(lane);
        platform::RectTransform& rect =
            MakeRect(engine, Key("Lane button ", kLanes[lane]), buttons.transform(), {0, 0}, {0, 0}, {175, 175});
        AddImage(rect, art.Sprite(Key("ui/lane/", kLanes[lane])), {1, 1, 1, 0.35f});
        auto& events = rect.gameObject().AddComponent<platform::PointerEvents>();
        // The event's own time is passed on, so a press can be judged by when it happened and not
        // by when the listener runs. The hitboxes make the same calls, so the player component
        // needn't know which kind of control was used.
        events.onDown.AddListener([&player, index](const platform::PointerEventData& data) { player.Btn_Control_Down(index, data.timeSeconds); });
        events.onUp.AddListener([&player, index](const platform::PointerEventData& data) { player.Btn_Control_Up(index, data.timeSeconds); });
        *laneRects[lane] = &rect;

        platform::RectTransform& box = MakeRect(engine, Key("Lane hitbox ", kLanes[lane]), hitboxes.transform(), {0, 0},
                                                {0, 0}, {0, 0});
        // The anchors cut the screen into four upright strips: lane 1 reaches from 0.25 to 0.5 of
        // the width. With a size of zero the box fits its strip exactly at whatever width the
        // panel has.
        box.anchorMin = {0.25f * static_cast<float>(lane), 0};
        box.anchorMax = {0.25f * static_cast<float>(lane + 1), 1};
        box.sizeDelta = {0, 0};
        // Fully clear, yet needed: the image gives the strip an area that can take the pointer.
        AddImage(box, nullptr, {1, 1, 1, 0});
        auto& boxEvents = box.gameObject().AddComponent<platform::PointerEvents>();
        boxEvents.onDown.AddListener([&player, index](const platform::PointerEventData& data) { player.Btn_Control_Down(index, data.timeSeconds); });
        boxEvents.onUp.AddListener([&player, index](const platform::PointerEventData& data) { player.Btn_Control_Up(index, data.timeSeconds); });
    }
    // Buttons and hitboxes cover the same panel, so the scene starts with the buttons shown and
    // the hitboxes off.
    hitboxes.gameObject().SetActive(false);
    return controls;
}

// The count-in display.
platform::Ref<gameplay::SetReady> BuildCountIn(platform::Engine& engine, AuthoredAssets& art, platform::RectTransform& panel) {
    platform::RectTransform& ready = MakeRect(engine, "Ready", panel.transform(), {0.5f, 0.5f}, {0, 40}, {520, 260});
    // An image without a sprite draws as a plain rectangle, as the pause screen's dimming does, so
    // this one starts clear until a count-in picture is set.
    auto& readyImage = AddImage(ready, nullptr, {0, 0, 0, 0});
    readyImage.preserveAspect = true;
    // The display lies over the lane controls and must let presses through while the count-in
    // runs.
    readyImage.raycastTarget = false;
    auto& setReady = ready.gameObject().AddComponent<gameplay::SetReady>();
    setReady.image = &readyImage;
    // The order is the order of the count-in: ready, set, go.
    setReady.sprites = {art.Sprite("countdown/ready"), art.Sprite("countdown/set"), art.Sprite("countdown/go")};
    ready.gameObject().SetActive(false);
    return &setReady;
}

platform::Ref<platform::GameObject> BuildPauseScreen(platform::Engine& engine, platform::Transform& canvas,
                                                     gameplay::Song& controller) {
    platform::RectTransform& pause = MakeStretched(engine, "Pause Screen", canvas);
    // Covers the whole canvas and, unlike the decorations, still takes pointer hits, so presses on
    // the dimmed area stay off the play controls below it.
    AddImage(pause, nullptr, {0, 0, 0, 0.6f});
    platform::RectTransform& pauseTitle = MakeRect(engine, "Paused", pause.transform(), {0.5f, 0.5f}, {0, 170}, {600, 90});
    AddLabel(pauseTitle, "Paused", 72);
    MakeButton(engine, "Resume", pause.transform(), {0.5f, 0.5f}, {0, 40}, {320, 80}, "Resume",
               [&controller] { controller.ContinueSong(); });
    MakeButton(engine, "Restart", pause.transform(), {0.5f, 0.5f}, {0, -60}, {320, 80}, "Restart",
               [&controller] { controller.RestartSong(); });
    MakeButton(engine, "Quit", pause.transform(), {0.5f, 0.5f}, {0, -160}, {320, 80}, "Quit",
               [&controller] { controller.QuitSong(true); });
    // The arrows and Enter choose here; Escape stays the song's own resume.
    pause.gameObject().AddComponent<platform::FocusScope>().defaultSelection = "Resume";
    pause.gameObject().SetActive(false);
    pause.gameObject().SetProcessMode(platform::ProcessMode::Always);  // runs while the stage stands
    return &pause.gameObject();
}

gameplay::SongDeathScreen BuildDeathScreen(platform::Engine& engine, AuthoredAssets& art, platform::Transform& canvas,
                                           gameplay::Song& controller) {
    gameplay::SongDeathScreen screen;
    platform::RectTransform& death = MakeStretched(engine, "Death Panel", canvas);
    AddImage(death, art.Sprite("ui/deathScreen"));
    platform::RectTransform& deadBoyfriend =
        MakeRect(engine, "Dead Boyfriend", death.transform(), {0.5f, 0.5f}, {0, 20}, {420, 460});
    auto& deadImage = AddImage(deadBoyfriend, nullptr);
    deadImage.preserveAspect = true;
    deadImage.raycastTarget = false;
    // "Dead Start" plays once and names no next state, so the change to "Dead Loop" has to be
    // asked for by name. The last argument draws the frames into the UI image.
    screen.deadBoyfriendAnimator =
        &AddStates(deadBoyfriend.gameObject(),
                   {{"Dead Start", art.Frames("char/bf/downMiss"), 12, false, ""},
                    {"Dead Loop", art.Frames("char/bf/idle"), 8, true, ""}},
                   "Dead Start", true);
    // The buttons sit in a stretched rect with a CanvasGroup, so they can be faded or shown as
    // one. Their object is returned separately from the panel for that.
    platform::RectTransform& deathButtons = MakeStretched(engine, "Death Buttons", death.transform());
    deathButtons.gameObject().AddComponent<platform::CanvasGroup>();
    MakeButton(engine, "Retry", deathButtons.transform(), {0.5f, 0}, {-180, 90}, {300, 80}, "Retry",
               [&controller] { controller.Btn_DeathRestart(); });
    MakeButton(engine, "Menu", deathButtons.transform(), {0.5f, 0}, {180, 90}, {300, 80}, "Menu",
               [&controller] { controller.Btn_DeathEnd(); });
    deathButtons.gameObject().AddComponent<platform::FocusScope>().defaultSelection = "Retry";
    death.gameObject().SetActive(false);
    screen.DeathPanel = &death.gameObject();
    screen.DeathButtons = &deathButtons.gameObject();
    return screen;
}

// The count-in player on the song's own object, the music, vocals and misses on its children.
gameplay::SongAudio BuildAudio(platform::Engine& engine, AuthoredAssets& art, platform::GameObject& song) {
    gameplay::SongAudio audio;
    // Separate sources let music, vocals, misses and count-in be started, stopped or turned down
    // independently. The three on child objects share the song object's lifetime.
    audio.soundSource = &song.AddComponent<platform::AudioSource>();
    audio.musicSources = &engine.CreateObject("Music", &song.transform).AddComponent<platform::AudioSource>();
    audio.vocalSource = &engine.CreateObject("Vocals", &song.transform).AddComponent<platform::AudioSource>();
    audio.oopsSource = &engine.CreateObject("Misses", &song.transform).AddComponent<platform::AudioSource>();
    audio.startSound = art.Clip("sfx/countIn");
    audio.noteMissClip = {art.Clip("sfx/miss1"), art.Clip("sfx/miss2"), art.Clip("sfx/miss3")};
    audio.deadNoise = art.Clip("sfx/death");
    audio.deadTheme = art.Clip("sfx/deathLoop");
    audio.deadConfirm = art.Clip("sfx/deathConfirm");
    return audio;
}

}  // namespace

// The art is loaded before the first builder, because builders fetch sprites, frames and clips by
// key. The list holds whole keys and prefixes: "receptor/" covers "receptor/left/normal". A
// builder that uses a key outside it needs a new entry.
void BuildSongScene(platform::Engine& engine) {
    BuildPersistentObjects(engine);
    AuthoredAssets& art = AuthoredAssets::Get();
    // The boyfriend, the girlfriend and the play field: the opponent and the stage come with
    // the song's record.
    art.Load(engine, ArtLifetime::Scene,
             {"char/bf/", "char/gf/idle", "receptor/", "hitEffect/", "note/", "holdBody/", "holdEnd/", "popup/",
              "countdown/", "healthBar/", "icon/bf", "iconDead/bf", "ui/pause", "ui/lane/", "ui/white", "ui/deathScreen", "tint/",
              "sfx/countIn", "sfx/miss1", "sfx/miss2", "sfx/miss3", "sfx/death", "sfx/deathLoop", "sfx/deathConfirm"});

    // Cameras and stage are made before the Song object exists, so they wait in locals and are
    // stored in the controller at the end.
    const gameplay::SongCameras cameras = BuildCameras(engine);
    const gameplay::SongStage stage = BuildStage(engine, art);

    // The controller and the components that drive it.
    platform::GameObject& song = engine.CreateObject("Song");
    // Made before the builders below, since they fill its parts directly or capture a reference to
    // it in button handlers.
    auto& controller = song.AddComponent<gameplay::Song>();
    auto& player = song.AddComponent<gameplay::Player>();
    player.song = &controller;
    // Escape also ends the pause, so the shortcuts run while the stage stands.
    platform::GameObject& shortcuts = engine.CreateObject("Keyboard Shortcuts");
    shortcuts.SetProcessMode(platform::ProcessMode::Always);
    shortcuts.AddComponent<gameplay::KeyboardShortcuts>().song = &controller;
    shortcuts.AddComponent<gameplay::OnScreenControls>().song = &controller;
    platform::GameObject& layout = engine.CreateObject("Screen Layout");
    // Runs during a pause too, so the layout can still follow a change made while the stage
    // stands.
    layout.SetProcessMode(platform::ProcessMode::Always);
    layout.AddComponent<gameplay::ScreenLayout>().song = &controller;

    // Receptors, columns and pools, seen by the interface camera.
    BuildSide(engine, art, "Player notes", 2.8f, true, controller.lanes);
    BuildSide(engine, art, "Opponent notes", -2.8f, false, controller.lanes);
    BuildLaneCover(engine, art, controller);
    BuildNotePools(engine, art, controller.lanes);
    BuildJudgements(engine, art, controller.hud);

    platform::GameObject& canvasObject = MakeCanvas(engine, "Battle Canvas", 10);
    controller.hud.battleCanvas = canvasObject.GetComponent<platform::Canvas>();
    // The parts below become children of this canvas in the order they are made, and later ones
    // draw over earlier ones: play panel, pause screen, death panel, practice panel.
    platform::Transform& canvas = canvasObject.transform;
    platform::RectTransform& panel = BuildPlayPanel(engine, art, canvas, controller);
    // Needs the player component from above, because the buttons and hitboxes call it directly
    // with their lane index.
    controller.controls = BuildControls(engine, art, panel, player);
    for (std::size_t lane = 0; lane < 4; ++lane)
        controller.lanes.tintArt.button[lane] = art.Sprite(Key("tint/ui/lane/", kLanes[lane]));
    controller.hud.setReady = BuildCountIn(engine, art, panel);
    BuildSongMeters(engine, panel, controller);
    // Has to be set before the practice panel is built, which takes this screen's transform to put
    // its own list and buttons on.
    controller.hud.PauseScreen = BuildPauseScreen(engine, canvas, controller);
    controller.death = BuildDeathScreen(engine, art, canvas, controller);
    BuildPracticePanel(engine, canvas, controller.hud.PauseScreen->transform, controller);

    controller.audio = BuildAudio(engine, art, song);
    controller.notesOffset = 100;
    controller.noteDelay = 0;
    controller.speedDifference = 0;
    // These structs hold pointers, so copying them hands over the objects already made and creates
    // none.
    controller.stage = stage;
    controller.cameras = cameras;
}

// Gathers the inactive pattern objects of the running song scene: five from the note pools, then
// the popup and the scene animation, seven in all when the scene is complete. The pointers are
// borrowed and don't keep the objects alive.
std::vector<platform::GameObject*> SongSceneTemplates(platform::Engine& engine) {
    std::vector<platform::GameObject*> templates;
    // Found by the name BuildNotePools gives it, so the two strings have to match; with another
    // name the pools' templates would be left out without an error.
    if (platform::GameObject* holder = engine.FindObject("Note pools")) {
        if (const NotePools* pools = holder->GetComponent<NotePools>()) {
            templates.insert(templates.end(), pools->templates.begin(), pools->templates.end());
        }
    }
    // Without a running song this part is skipped, so outside the song scene the list may come
    // back empty.
    if (const gameplay::Song* song = gameplay::Song::instance.Get()) {
        templates.push_back(song->hud.liteRatingObjectP1.Get());
        templates.push_back(song->stage.SceneAnim.Get());
    }
    return templates;
}

}  // namespace scenes
