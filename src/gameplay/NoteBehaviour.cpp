/*
 * Spawns one chart note through the song, the first time the chart clock is within the spawn lead
 * of the note's time.
 */
#include "gameplay/NoteBehaviour.h"

#include "gameplay/Song.h"

namespace gameplay {

// The note array is read through the member, as the parameter has been moved from by then; this
// needs noteData declared before note.
NoteBehaviour::NoteBehaviour(std::shared_ptr<Vyxora::VyxSong::VyxSection> section_,
                             std::shared_ptr<Vyxora::VyxSong::VyxNote> noteData_)
    : section(std::move(section_)), noteData(std::move(noteData_)), note(noteData->ConvertToNote()) {
    timeMs_ = note.at(0).ToFloat();
}

void NoteBehaviour::GenerateNote() {
    Song* song = Song::instance.Get();
    if (!song) return;
    const float clock = song->ChartClockMs();
    if (timeMs_ - song->noteTravel.spawnLeadMs <= clock && count <= 0) {
        song->GenNote(*this);
        ++count;
    }
}

}  // namespace gameplay
