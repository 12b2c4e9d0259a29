#pragma once

// Song records of the older bundle layout and the song description of the current one. Only
// SongMeta (read by the migration) and SongMetaV2 (written by it, and read for the player's
// own song folders) take part in anything; the others keep the old layouts declared so old
// files can still be described.

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace platform::render {
struct Sprite;
}

namespace Vyxora {

// One section of an old chart, with its side flag.
struct Note {
    std::int32_t lengthInSteps = 16;
    float bpm = 180.0f;
    bool changeBpm = false;
    bool mustHitSection = false;
    std::vector<std::vector<double>> sectionNotes;
    std::int32_t typeOfSection = 0;

    Note() = default;
    explicit Note(std::vector<std::vector<double>> notes) : sectionNotes(std::move(notes)) {}
};

// An old chart's song.
struct SongCore {
    std::string song;
    std::vector<Note> notes;
    float bpm = 0.0f;
    std::int32_t sections = 0;
    bool needsVoices = false;
    std::string player1;
    std::string player2;
    std::vector<std::any> sectionLengths;
    float speed = 0.0f;
    bool validScore = false;
};

// One section of an old chart without a side flag.
struct SongNotes {
    std::int32_t lengthInSteps = 16;
    float bpm = 180.0f;
    bool changeBPM = false;
    std::vector<std::vector<double>> sectionNotes;
    std::int32_t typeOfSection = 0;
};

struct SongInformation {
    std::string song;
    float bpm = 0.0f;
    std::int32_t sections = 0;
    std::vector<Note> notes;
};

// The old song description ("/meta.json" under "/Songs"). JSON keys equal the field names; an
// absent or null string stays empty (nullopt), so it can be written back as null.
struct SongMeta {
    std::optional<std::string> songName;
    std::optional<std::string> authorName;
    std::optional<std::string> charterName;
    std::optional<std::string> difficultyName;
    platform::Color difficultyColor{0, 0, 0, 0};
    std::optional<std::string> songDescription;
    std::int32_t formatVersion = 2;
};

struct BundleMeta {
    std::string bundleName;
    bool haveScene = false;
};

// The current song description ("/meta.json" under "/Bundles"). The first five fields are
// its JSON; the rest are filled at run time.
struct SongMetaV2 {
    std::optional<std::string> songName;                      // "Song Name"
    std::optional<std::string> characterName;                 // "Song Character"
    std::optional<std::vector<std::string>> difficulties;     // "Song Difficulties"
    std::optional<std::string> songDescription;               // "Song Description"
    std::optional<std::string> stage;                         // "Stage"
    std::string songPath;
    std::string scenePath;
    std::shared_ptr<const platform::render::Sprite> songCover;
    BundleMeta bundleMeta;
};

// Components of the old song scene; nothing drives them any more.
class SongData : public platform::Component {
public:
    SongCore song;
};

class SongDataManager : public platform::Component {};

}  // namespace Vyxora
