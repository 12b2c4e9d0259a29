/*
 * Turns a note array's three numbers into a typed note and back, so type 4.7 returns as 4.
 */
#include "chart/VyxSong.h"

namespace Vyxora {

VyxSong::VyxNote::VyxNote(Decimal time, Decimal noteType, Decimal length)
    : Time(time), Type(static_cast<NoteType>(noteType.ToInt32())), Length(length) {}

Json::NoteArray VyxSong::VyxNote::ConvertToNote() const {
    return {Time, Decimal(static_cast<std::int64_t>(Type)), Length};
}

}  // namespace Vyxora
