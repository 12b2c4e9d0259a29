/*
 * Serialises a chart tree to JSON text by streaming it through one RapidJSON writer into a memory
 * buffer, with no intermediate document. WriteChart owns the buffer and writer and passes the
 * writer down by reference, from song to sections to notes. The writer places commas and colons by
 * counting the calls made so far, so each key must be followed by exactly one value and each start
 * matched by its end. That is why an absent value still writes null once its key is out.
 */
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "chart/ChartError.h"
#include "chart/ChartText.h"

namespace Vyxora::Json {
namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

void Key(Writer& writer, std::string_view key) {
    writer.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
}

// An empty string is present and comes out as "", distinct from null.
void OptionalString(Writer& writer, const std::optional<std::string>& value) {
    if (value) {
        writer.String(value->data(), static_cast<rapidjson::SizeType>(value->size()));
    } else {
        writer.Null();
    }
}

// Format adds no terminator and returns the length, which RawValue needs. Copying the digits as
// text keeps the stored scale: mantissa 1500 at scale 1 is written 150.0, where a trip through
// double could change digits.
void WriteDecimal(Writer& writer, const Decimal& value) {
    char text[Decimal::kMaxTextLength];
    writer.RawValue(text, value.Format(text), rapidjson::kNumberType);
}

void WriteSection(Writer& writer, const NoteApi& section) {
    writer.StartObject();
    Key(writer, "mustHitSection");
    writer.Bool(section.MustHitSection);
    Key(writer, "typeOfSection");
    writer.Int64(section.TypeOfSection);
    Key(writer, "lengthInSteps");
    writer.Int64(section.LengthInSteps);
    Key(writer, "sectionNotes");
    if (section.sectionNotes) {
        writer.StartArray();
        for (const std::optional<NoteArray>& note : *section.sectionNotes) {
            // A null note keeps its place, so later notes keep their index.
            if (!note) {
                writer.Null();
                continue;
            }
            writer.StartArray();
            for (const Decimal& value : *note) WriteDecimal(writer, value);
            writer.EndArray();
        }
        writer.EndArray();
    } else {
        writer.Null();
    }
    // These two are left out while empty, so a chart that never had them gains nothing.
    if (section.Bpm) {
        Key(writer, "bpm");
        writer.Int64(*section.Bpm);
    }
    // This tests presence, not truth: a stored false is written as false.
    if (section.ChangeBpm) {
        Key(writer, "changeBPM");
        writer.Bool(*section.ChangeBpm);
    }
    writer.EndObject();
}

// An absent list becomes null, an empty one [], and a null section inside a list stays as a null
// element.
void WriteSections(Writer& writer, const std::optional<SectionList>& sections) {
    if (!sections) {
        writer.Null();
        return;
    }
    writer.StartArray();
    for (const std::shared_ptr<NoteApi>& section : *sections) {
        if (section) {
            WriteSection(writer, *section);
        } else {
            writer.Null();
        }
    }
    writer.EndArray();
}

void WriteSong(Writer& writer, const SongApi& song) {
    writer.StartObject();
    Key(writer, "player2");
    OptionalString(writer, song.Player2);
    Key(writer, "player1");
    OptionalString(writer, song.Player1);
    Key(writer, "speed");
    writer.Int64(song.Speed);
    Key(writer, "needsVoices");
    writer.Bool(song.NeedsVoices);
    Key(writer, "sectionLengths");
    if (song.SectionLengths) {
        writer.StartArray();
        for (const RawJson& element : *song.SectionLengths) {
            // The text is copied verbatim and unchecked, so it must already be one complete JSON
            // value. Inside an array the type argument does not affect the output, so kObjectType
            // serves for numbers too.
            writer.RawValue(element.text.data(), element.text.size(), rapidjson::kObjectType);
        }
        writer.EndArray();
    } else {
        writer.Null();
    }
    Key(writer, "song");
    OptionalString(writer, song.SongSong);
    Key(writer, "notes");
    WriteSections(writer, song.Notes);
    Key(writer, "bpm");
    writer.Int64(song.Bpm);
    Key(writer, "sections");
    writer.Int64(song.Sections);
    writer.EndObject();
}

}  // namespace

std::string WriteChart(const SongApi::Root& root) {
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartObject();
    Key(writer, "song");
    if (root.song) {
        WriteSong(writer, *root.song);
    } else {
        writer.Null();
    }
    Key(writer, "bpm");
    writer.Int(root.bpm);
    Key(writer, "sections");
    writer.Int(root.sections);
    Key(writer, "notes");
    WriteSections(writer, root.notes);
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace Vyxora::Json
