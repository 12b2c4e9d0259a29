#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chart/Decimal.h"
#include "chart/SongApi.h"

namespace Vyxora {

// The chart as the game walks it: sections of notes with typed lane-and-side codes, plus
// editing and writing back. The song's accessors and a section's MustHitSection write through
// to the document at once; a note's own fields reach the file only through SaveSong, which
// rebuilds every note array from the note objects.
class VyxSong {
public:
    enum class DataReadType { AsLocalFile = 0, AsRawJson = 1 };

    // The lane is the type's remainder by 4; types above 3 belong to the side opposite the
    // section's owner. Values outside 0-7 occur and are kept as they are.
    enum class NoteType : std::int32_t {
        Left = 0,
        Down = 1,
        Up = 2,
        Right = 3,
        RLeft = 4,
        RDown = 5,
        RUp = 6,
        RRight = 7,
    };

    class VyxNote;
    class VyxSection;

    // `data` is a file path (AsLocalFile) or the JSON text itself (AsRawJson). Throws what the
    // reading throws, NullReferenceError for a chart without a song, song notes or a section's
    // notes, and the section errors below.
    VyxSong(std::string_view data, DataReadType dataReadType);

    // One per section of the song's "notes", in order.
    std::vector<std::shared_ptr<VyxSection>> Sections;

    const std::optional<std::string>& SongName() const;
    void SetSongName(std::optional<std::string> value);
    std::int64_t Bpm() const;
    void SetBpm(std::int64_t value);
    std::int64_t Speed() const;
    void SetSpeed(std::int64_t value);
    bool NeedVoices() const;
    void SetNeedVoices(bool value);
    const std::optional<std::string>& Player1() const;
    void SetPlayer1(std::optional<std::string> value);
    const std::optional<std::string>& Player2() const;
    void SetPlayer2(std::optional<std::string> value);

    // The records as read (and as edited through the accessors and sections since).
    const Json::SongApi::Root& Records() const { return dataRoot; }

    // Rebuilds every section's note arrays from Sections, sets each section's "bpm" to the song's,
    // then writes the whole chart to `savePath`. Progress lines ("Compiling song...", "Section j",
    // "Compiling note i", "Compiled! Saving to PATH") go to `progress`, standard output by default.
    void SaveSong(const std::filesystem::path& savePath);
    void SaveSong(const std::filesystem::path& savePath, std::ostream& progress);

private:
    Json::SongApi::Root dataRoot;

    Json::SongApi& Song();
    const Json::SongApi& Song() const;
};

// A plain value holder: its fields are its own storage.
class VyxSong::VyxNote {
public:
    // `Type` is the integer part of `noteType`, cut toward zero; throws OverflowError when that
    // is outside the 32-bit range.
    VyxNote(Decimal time, Decimal noteType, Decimal length);

    // The note array this note writes: time, the type as a whole number, length.
    Json::NoteArray ConvertToNote() const;

    Decimal Time;    // milliseconds from the start of the song
    NoteType Type;
    Decimal Length;  // hold length in milliseconds, 0 for a tap
};

class VyxSong::VyxSection {
    struct Key {
        explicit Key() = default;
    };

public:
    // Throws NullReferenceError "Song Root is null." for a null record, NullReferenceError for
    // a section without "sectionNotes" or with a null note, and IndexOutOfRangeError for a note
    // of fewer than three numbers (numbers after the third are ignored).
    explicit VyxSection(std::shared_ptr<Json::NoteApi> prvDataNote);
    // The song's own: the notes go into the song's one block of notes (reserved for all of
    // them), and `sectionIndex` only makes messages name the section.
    VyxSection(Key, std::shared_ptr<Json::NoteApi> prvDataNote, std::size_t sectionIndex,
               const std::shared_ptr<std::vector<VyxNote>>& noteBlock);

    // Notes are compared by identity (the same object), never by value. The notes read from
    // the chart share one block, so they cost no allocation each and are freed in one go.
    std::vector<std::shared_ptr<VyxNote>> Notes;

    bool MustHitSection() const;
    void SetMustHitSection(bool value);

    // Appends to the record and to Notes. Throws "NewNote is null." for a null note.
    void AddNote(const std::shared_ptr<VyxNote>& newNote);
    // Puts `newProperties` where `toModify` is, in Notes and in the record, and returns it.
    // Throws "ToModify is null.", NullReferenceError for a null `newProperties` and
    // IndexOutOfRangeError when `toModify` is not in Notes; nothing changes on a throw.
    std::shared_ptr<VyxNote> ModifyNote(const std::shared_ptr<VyxNote>& toModify,
                                        const std::shared_ptr<VyxNote>& newProperties);
    // Removes the last note array whose time and type equal the note's (exactly), and the note
    // itself from Notes. Throws "RemoveNote is null." or "Note not found!"; nothing changes then.
    void RemoveNote(const std::shared_ptr<VyxNote>& removeNote);

private:
    friend class VyxSong;

    std::shared_ptr<Json::NoteApi> dataNote;

    void WrapNotes(std::optional<std::size_t> sectionIndex, const std::shared_ptr<std::vector<VyxNote>>& noteBlock);

    std::vector<std::optional<Json::NoteArray>>& NoteArrays();
};

using VyxSection = VyxSong::VyxSection;
using VyxNote = VyxSong::VyxNote;
using NoteType = VyxSong::NoteType;
using DataReadType = VyxSong::DataReadType;

}  // namespace Vyxora
