#pragma once

// Reading the old and the current song descriptions, and writing the current one.

#include <string>
#include <string_view>

#include "chart/LegacyRecords.h"

namespace Vyxora {

// Which form a "/meta.json" holds.
enum class MetaForm { Old, Current };

// Both throw ParseError for text that is not JSON, and ChartError for a document that is not
// an object or holds a value of the wrong kind (named by its key).
SongMeta ReadSongMeta(std::string_view json);
SongMetaV2 ReadSongMetaV2(std::string_view json);
// A document with any key of the current form and none of the old one is current; anything
// else is taken as old. Throws as above.
MetaForm DetectMetaForm(std::string_view json);

// Compact JSON, keys "Song Name", "Song Character", "Song Difficulties", "Song Description",
// "Stage" in this order; absent values as null.
std::string WriteSongMetaV2(const SongMetaV2& meta);

}  // namespace Vyxora
