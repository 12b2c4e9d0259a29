#pragma once

// The week controllers' authored records. They are content records (read with the week's
// cutscene object on the catalogue's worker), so they are defined with it; the story code
// names them here.

#include "content/WeekRecord.h"

namespace story {

using content::CharType;
using content::DialogData;
using content::DialogDataZorvik;
using content::KaldorSongData;
using content::PortraitSprite;
using content::SongVisual;
using content::Speech;
using content::VisualNovel;
using content::VisualType;

}  // namespace story
