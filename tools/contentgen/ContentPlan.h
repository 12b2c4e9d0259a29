#pragma once

// What the demo content holds, as plain data: the bundles, songs, weeks and characters. The
// art writer and the song writer both read this plan, so names and looks stay in one place.

#include <cstdint>
#include <string>
#include <vector>

namespace contentgen {

struct Rgb {
    float r = 1, g = 1, b = 1;
};

enum class CharacterKind { Boyfriend, Opponent, Girlfriend };

// A singer drawn by the art writer. Boyfriend-kind characters get the nine sing animations,
// opponents the five, the girlfriend one idle.
struct CharacterPlan {
    std::string id;           // file-name safe, lower case, e.g. "kaldor"
    std::string displayName;  // shown in menus
    CharacterKind kind = CharacterKind::Opponent;
    Rgb body;                 // main colour of the figure
    Rgb accent;               // hair, cap or trim
    int voiceOctave = 0;      // sung register against the boyfriend's, in octaves
};

struct SongPlan {
    std::string assetName;    // catalogue key: bundle word, underscore, song word ("Brindle_tolvane")
    std::string songName;     // shown on the song button
    std::string opponentId;   // a CharacterPlan id of kind Opponent
    std::string boyfriendSkinId;  // empty: the default boyfriend; else a Boyfriend-kind id
    std::string backgroundId; // art key of the stage background
    bool activeGF = true;
    bool sceneAnims = false;  // stage gets extra looping animations
    int bpm = 120;            // 150000 / bpm must be whole, so every step falls on a tenth of a ms
    double seconds = 40.0;    // length of the music, rounded to whole sections of four beats
    int speed = 2;            // chart scroll speed: notes move 0.45 × speed / 100 units per ms
    std::uint32_t seed = 1;   // drives the melody, the drums and the chart
    Rgb healthColor{1, 0, 0};
};

struct BundlePlan {
    std::string plainName;    // "Brindle": also the WeekBG picture name
    std::string label;        // rich text wrapping plainName in a colour tag
    std::string description;
    std::string packName;     // empty: ships with the game
    std::vector<SongPlan> songs;
};

struct WeekPlan {
    std::string bundleName;   // catalogue key of the week's cutscene object
    std::string saveName;
    std::string characterId;  // character shown on the week's picture
    std::vector<std::string> assetNames;  // songs of the week, in play order
    std::vector<std::string> songNames;
};

struct ContentPlan {
    std::vector<CharacterPlan> characters;
    std::vector<BundlePlan> bundles;
    std::vector<WeekPlan> weeks;
    std::string defaultBoyfriendId = "bf";
    std::string girlfriendId = "gf";

    const CharacterPlan* FindCharacter(const std::string& id) const;
    const SongPlan* FindSong(const std::string& assetName) const;
};

// The one demo plan. Deterministic: the same plan every build.
const ContentPlan& DemoPlan();

}  // namespace contentgen
