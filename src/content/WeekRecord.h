#pragma once

// A story week's cutscene object as content: which controller the week runs and that
// controller's authored data (dialog lines, portraits, pictures, sounds, timings, step lists).
// Plain data, read on the catalogue's worker; the story cutscenes build their controller from it
// by kind, so no code maps a week to a script.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/CatalogueRecords.h"

namespace content {

enum class CutsceneKind { Kaldor, Vondra, Brindle, Tavish, Zorvik, Quillon, Ombrin, Zanthor };

// "kaldor", "vondra", ... as the record's "kind" spells them.
std::string_view CutsceneKindName(CutsceneKind kind);
std::optional<CutsceneKind> CutsceneKindFromName(std::string_view name);

// --- portrait dialogs ---

// One line: the portrait slot that shows (charType), its expression (index) and the text.
struct Speech {
    int charType = 0;
    int index = 0;
    std::string content;
};

// The dialog before one song.
struct KaldorSongData {
    std::string AssetName;
    std::vector<Speech> Dialogs;
};

// The expressions of one portrait slot.
struct PortraitSprite {
    std::vector<SpritePtr> sprites;
};

// --- visual novel ---

// Kept as an int-backed enum: a step of any other value is skipped.
enum class VisualType : int { ImageOnly = 0, Speech = 1, Animation = 2 };

struct DialogData {
    std::string content;
    bool isBF = false;
};

struct VisualNovel {
    VisualType visualType = VisualType::ImageOnly;
    SpritePtr imageOnlysprite;
    float timeShow = 1.0f;
    SpritePtr enemyAvar;
    SpritePtr bfAvar;
    SpritePtr dialogBox;
    AudioClipPtr audioText;
    Color32 colorText{255, 255, 255, 255};
    std::vector<DialogData> dialogDatas;
    std::vector<SpritePtr> animsprites;
    AudioClipPtr audioAnim;  // may be unset
};

// The steps before one song.
struct SongVisual {
    std::vector<VisualNovel> visualNovels;
};

// --- character dialog ---

enum class CharType : int { enemy = 0, girlfriend = 1, girlfriend2 = 2, girlfriend3 = 3, boyfriend = 4 };
std::optional<CharType> CharTypeFromName(std::string_view name);

struct DialogDataZorvik {
    std::string content;
    CharType charType = CharType::enemy;
};

// The week's cutscene record. Fields a kind does not use stay empty.
struct WeekRecord {
    std::string BundleName;
    CutsceneKind kind = CutsceneKind::Kaldor;

    // Every dialog kind: the per-letter wait, the panel's look and the typing sound.
    float timeDelay = 0.05f;
    SpritePtr panelBackground;
    SpritePtr speechBox;
    AudioClipPtr typingSound;
    Color32 textColour{255, 255, 255, 255};

    // Kaldor, Vondra, Brindle.
    std::vector<PortraitSprite> sprites;       // expression sets per portrait slot
    std::vector<SpritePtr> portraits;          // the slots' first pictures (Vondra keeps them)
    std::vector<KaldorSongData> songDatas;
    SpritePtr titleCard;                       // Kaldor: behind "3 weeks later..."
    std::vector<SpritePtr> SubObjects;         // Brindle: the sub-scene pictures
    Kinetto::SharedFrames OrvelleFrames = std::make_shared<Kinetto::FrameList>();  // Brindle
    float OrvelleFramesPerSecond = 12.0f;
    AudioClipPtr OrvelleTransform;             // Brindle

    // Tavish.
    std::vector<SongVisual> songs;

    // Zorvik and Zanthor: the video file before the dialog or the song, and its SubRip text
    // (read from the record's "subtitles" path; empty for none).
    std::string video;
    std::string subtitles;
    // Zorvik.
    std::vector<AudioClipPtr> audioClips;      // typing sounds by speaker slot
    SpritePtr ZorvikAvar;
    SpritePtr BFAvar;
    std::vector<SpritePtr> GFSprite;
    std::vector<SpritePtr> DialogSprite;
    std::vector<DialogDataZorvik> DialogData;

    // Quillon.
    std::vector<Anims> SkinsBF;
    SpritePtr Portrait;
    SpritePtr DeadPortrait;
    Anims BFScaredAnim;
    SpritePtr Light;
    std::vector<content::SceneAnims> Characters;  // Green, Orange, Purple in order
    SpritePtr BlueWalk;

    // Ombrin.
    std::vector<Anims> Skins;
    std::vector<SpritePtr> IconPortrait;
    std::vector<Color32> HealthColors;

    // Zanthor.
    AudioClipPtr Intro;
    SpritePtr image;
    Color32 imageColour{255, 255, 255, 255};
};

// What the week's script indexes but its authoring lacks, for the week's songs in play order:
// one sentence per gap ("no dialog for the song \"X\"", "Skins holds 9 entries; the script
// uses 15"). `videoExists` answers whether the week's video file is present (not asked when
// empty). Empty when nothing is missing.
std::vector<std::string> WeekGaps(const WeekRecord& week, const std::vector<std::string>& assetNames,
                                  const std::function<bool(const std::string& file)>& videoExists = {});

}  // namespace content
