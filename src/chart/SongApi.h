#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chart/Decimal.h"
#include "chart/NoteArray.h"

// The chart document as plain records, one to one with its JSON keys. Absent or null arrays and
// objects are empty optionals (or null pointers), never empty lists, so a chart written back says
// null where it said null.
namespace Vyxora::Json {

// An element of "sectionLengths", which nobody interprets: its compact JSON text, written back
// as it came (numbers digit for digit).
struct RawJson {
    std::string text;
    friend bool operator==(const RawJson&, const RawJson&) = default;
};

// One section object.
struct NoteApi {
    bool MustHitSection = false;
    std::int64_t TypeOfSection = 0;
    std::int64_t LengthInSteps = 0;
    // Each element may itself be null in the JSON; the wrapper refuses such a note.
    std::optional<std::vector<std::optional<NoteArray>>> sectionNotes;
    std::optional<std::int64_t> Bpm;
    std::optional<bool> ChangeBpm;
};

// A list of sections as "notes" holds it. A section is shared with the chart wrapper's
// VyxSection, which edits it in place; a null element is a JSON null.
using SectionList = std::vector<std::shared_ptr<NoteApi>>;

// The song object.
class SongApi {
public:
    struct Root;

    SongApi() = default;
    // A song object for a new chart; "sectionLengths" and "notes" start null, "sections" 0.
    SongApi(std::optional<std::string> player2, std::optional<std::string> player1, std::int64_t speed,
            bool voices, std::optional<std::string> songName, std::int64_t bpm);

    // Reads the whole file (UTF-8, a leading byte-order mark skipped) and parses it. Throws
    // FileError when the file cannot be read and ParseError when it is not a chart.
    static Root LoadSong(const std::filesystem::path& filePath);

    std::optional<std::string> Player2;
    std::optional<std::string> Player1;
    std::int64_t Speed = 0;
    bool NeedsVoices = false;
    std::optional<std::vector<RawJson>> SectionLengths;
    std::optional<std::string> SongSong;
    std::optional<SectionList> Notes;
    std::int64_t Bpm = 0;
    std::int64_t Sections = 0;
};

// The document object. Its own "bpm", "sections" and "notes" are kept only to be written back.
struct SongApi::Root {
    std::optional<SongApi> song;
    std::int32_t bpm = 0;
    std::int32_t sections = 0;
    std::optional<SectionList> notes;
};

}  // namespace Vyxora::Json
