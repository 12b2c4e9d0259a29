#pragma once

#include <memory>

#include "chart/SongApi.h"
#include "chart/VyxSong.h"

namespace gameplay {

// The spawner of one chart note: fires once, the song's spawn lead before the note's time.
struct NoteBehaviour {
    NoteBehaviour(std::shared_ptr<Vyxora::VyxSong::VyxSection> section,
                  std::shared_ptr<Vyxora::VyxSong::VyxNote> noteData);

    std::shared_ptr<Vyxora::VyxSong::VyxSection> section;
    std::shared_ptr<Vyxora::VyxSong::VyxNote> noteData;
    Vyxora::Json::NoteArray note;  // time ms, type, hold length ms
    int count = 0;

    // The spawn test, run by the song's timeline while count is 0 or less.
    void GenerateNote();
    // The note's time as the spawn test compares it.
    float TimeMs() const { return timeMs_; }

private:
    float timeMs_ = 0;  // note[0] as a float, compared every frame
};

}  // namespace gameplay
