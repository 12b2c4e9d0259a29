#pragma once

#include <array>
#include <memory>
#include <vector>

#include "content/CatalogueRefs.h"
#include "platform/Object.h"
#include "platform/world/SpritePtr.h"

namespace platform {
class AudioSource;
class Camera;
class Canvas;
class GameObject;
class Image;
class ObjectPool;
class RectTransform;
class SpriteRenderer;
class StateAnimator;
struct StateMachine;
class Text;
class Transform;
class WorldText;
}  // namespace platform
namespace Kinetto {
class SpriteAnimator;
}

namespace gameplay {

class LiveMeters;
class RatingObject;
class SetReady;

// The objects of the song scene the song drives, by concern. The scene's builders fill them
// (one builder per part); everything authored is held weakly, so a part never points at an
// object the scene has already destroyed.

// The song's sound: its players and the clips they play.
struct SongAudio {
    platform::Ref<platform::AudioSource> soundSource;  // the count-in
    content::AudioClipPtr startSound;
    platform::Ref<platform::AudioSource> musicSources;  // the instrumental, then the death sounds
    platform::Ref<platform::AudioSource> vocalSource;
    platform::Ref<platform::AudioSource> oopsSource;  // the miss sounds
    content::AudioClipPtr musicClip;
    content::AudioClipPtr vocalClip;
    std::vector<content::AudioClipPtr> noteMissClip;
    content::AudioClipPtr deadNoise;
    content::AudioClipPtr deadTheme;
    content::AudioClipPtr deadConfirm;
};

// The two sides' receptors, their lanes' columns and the pools the notes come from.
struct SongLanes {
    // The pools are plain values inside the scene's pool holder, not engine objects, so there is
    // nothing to hold weakly: the holder is made with the scene and destroyed with it, after the
    // song has released every note it took.
    platform::ObjectPool* leftNotesPool = nullptr;
    platform::ObjectPool* downNotesPool = nullptr;
    platform::ObjectPool* upNotesPool = nullptr;
    platform::ObjectPool* rightNotesPool = nullptr;
    platform::ObjectPool* holdNotesPool = nullptr;
    std::array<platform::SpritePtr, 4> holdNoteSprite{};
    std::array<platform::SpritePtr, 4> holdNoteEnd{};
    platform::Ref<platform::Transform> player1Notes;  // the player's receptor group
    platform::Ref<platform::Transform> player2Notes;  // the opponent's
    platform::Ref<platform::Transform> player1Left;
    platform::Ref<platform::Transform> player1Down;
    platform::Ref<platform::Transform> player1Up;
    platform::Ref<platform::Transform> player1Right;
    platform::Ref<platform::Transform> player2Left;
    platform::Ref<platform::Transform> player2Down;
    platform::Ref<platform::Transform> player2Up;
    platform::Ref<platform::Transform> player2Right;
    std::array<platform::Ref<platform::SpriteRenderer>, 4> player1NoteSprites{};
    std::array<platform::Ref<platform::SpriteRenderer>, 4> player2NoteSprites{};
    std::array<platform::Ref<platform::StateAnimator>, 4> player1NotesAnimators{};
    std::array<platform::Ref<platform::StateAnimator>, 4> player1NotesEffectAnimators{};
    // The same lanes in neutral grey, for a note palette to tint (LanePalette.h): the receptors'
    // and hit effects' states, the heads, the hold pieces and the lane buttons.
    struct TintArt {
        std::array<std::shared_ptr<const platform::StateMachine>, 4> receptorStates{};
        std::array<std::shared_ptr<const platform::StateMachine>, 4> hitEffectStates{};
        std::array<platform::SpritePtr, 4> note{}, holdBody{}, holdEnd{}, button{};
    } tintArt;
    // What each lane's heads show when they spawn; empty keeps the pool's own picture.
    std::array<platform::SpritePtr, 4> noteHeadSprite{};
};

// The singers, their health icons and the stage behind them.
struct SongStage {
    platform::Ref<Kinetto::SpriteAnimator> boyfriendAnimator;
    platform::Ref<Kinetto::SpriteAnimator> opponentAnimator;
    platform::Ref<Kinetto::SpriteAnimator> girlfriendAnimator;
    platform::SpritePtr boyfriendPortraitNormal;
    platform::SpritePtr boyfriendPortraitDead;
    platform::SpritePtr enemyPotrait;
    platform::SpritePtr enemyDeadpotrait;
    platform::Ref<platform::SpriteRenderer> backgroundDefault;
    platform::Ref<platform::GameObject> SceneAnim;  // template of the record's scene animations
    std::vector<platform::Ref<platform::GameObject>> listSceneAnims;
};

// The stage camera and the interface camera, and the sizes they rest at.
struct SongCameras {
    platform::Ref<platform::Camera> mainCamera;
    platform::Ref<platform::Camera> uiCamera;
    float defaultGameZoom = 5;
    float _defaultZoom = 3.5f;
};

// The interface canvas and what it shows over the play: health, score, combo, the judgement
// popups, the song's name, the count-in and the pause screen.
struct SongHud {
    platform::Ref<platform::Canvas> battleCanvas;
    platform::Ref<platform::GameObject> GamePlayPanel;
    platform::Ref<platform::GameObject> PauseScreen;
    platform::Ref<platform::RectTransform> healthBar;
    platform::Ref<platform::RectTransform> healthIconRect;
    platform::Ref<platform::Image> boyfriendHealthIcon;
    platform::Ref<platform::Image> boyfriendHealthBar;
    platform::Ref<platform::Image> enemyHealthIcon;
    platform::Ref<platform::Image> enemyHealthBar;
    float healthbarwidth = 0;
    platform::Ref<platform::Text> playerOneScoringText;
    platform::Ref<platform::WorldText> playerOneComboText;
    std::vector<platform::Ref<RatingObject>> RatingPool;
    platform::Ref<platform::GameObject> liteRatingObjectP1;  // template of the popups
    std::array<platform::SpritePtr, 4> RatingSprite{};
    int CurLayer = 10;
    platform::Ref<platform::Text> SongNameText;
    // "Bot Play" over the song's name, shown only while the bot plays the song.
    platform::Ref<platform::Text> botPlayText;
    platform::Ref<SetReady> setReady;
    // The hit-error bar, judgement counter, early/late and accuracy (LiveMeters.h).
    platform::Ref<LiveMeters> meters;
};

// The on-screen controls: four buttons, or four full-height lane hitboxes.
struct SongControls {
    platform::Ref<platform::RectTransform> LeftUI;
    platform::Ref<platform::RectTransform> DownUI;
    platform::Ref<platform::RectTransform> UpUI;
    platform::Ref<platform::RectTransform> RightUI;
    platform::Ref<platform::GameObject> UI_Control_Button;
    platform::Ref<platform::GameObject> UI_Control_Hitbox;
};

// The death screen: its panel, its buttons (they carry a canvas group) and the fallen singer.
struct SongDeathScreen {
    platform::Ref<platform::GameObject> DeathPanel;
    platform::Ref<platform::GameObject> DeathButtons;
    platform::Ref<platform::StateAnimator> deadBoyfriendAnimator;
};

}  // namespace gameplay
