/*
 * Reads the old and the current song description from JSON and writes the current one back. The
 * readers share one path: Parse yields a JSON object or throws, then fields are fetched by key,
 * with a wrong kind of value refused by name. An unset optional stands for a missing or null value
 * and is written as null, so reading what was written gives the same fields. DetectMetaForm looks
 * at key names alone and can therefore run before a reader is chosen.
 */
#include "chart/SongMetaJson.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <initializer_list>

#include "chart/ChartError.h"
#include "platform/Json.h"

namespace Vyxora {
namespace {

// The UTF-8 byte-order mark, which some editors put before the text and which is not part of JSON.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The readers rely on the result being an object, since looking up a member in any other kind of
// value is not allowed.
rapidjson::Document Parse(std::string_view json) {
    if (json.substr(0, kByteOrderMark.size()) == kByteOrderMark) json.remove_prefix(kByteOrderMark.size());
    rapidjson::Document document;
    // The error's offset counts from after the byte-order mark, so it goes along with the same
    // shortened view for the two to agree.
    if (const auto error = platform::ParseJsonText(json, document)) throw ParseError::At(error->description, json, error->offset);
    if (!document.IsObject()) throw ChartError("the song description must be a JSON object");
    return document;
}

// The member `key`, or null when it is missing or null: either way the field stays unset.
const rapidjson::Value* Present(const rapidjson::Value& object, const char* key) {
    const auto found = object.FindMember(key);
    return found == object.MemberEnd() || found->value.IsNull() ? nullptr : &found->value;
}

std::optional<std::string> String(const rapidjson::Value& object, const char* key) {
    const rapidjson::Value* value = Present(object, key);
    if (!value) return std::nullopt;
    if (!value->IsString()) throw ChartError(std::string("\"") + key + "\" must be a string or null");
    return std::string(value->GetString(), value->GetStringLength());
}

// Only presence matters: a key whose value is null counts.
bool HasAny(const rapidjson::Value& object, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        if (object.HasMember(key)) return true;
    }
    return false;
}

// The counterpart of String above: an unset value becomes null and an empty one "". The length
// goes along so that embedded zero characters survive.
void WriteOptional(rapidjson::Writer<rapidjson::StringBuffer>& writer, const std::optional<std::string>& value) {
    if (value) {
        writer.String(value->data(), static_cast<rapidjson::SizeType>(value->size()));
    } else {
        writer.Null();
    }
}

}  // namespace

// Unknown keys are ignored, and a field the text leaves out keeps the default SongMeta gives it.
SongMeta ReadSongMeta(std::string_view json) {
    const rapidjson::Document document = Parse(json);
    SongMeta meta;
    meta.songName = String(document, "songName");
    meta.authorName = String(document, "authorName");
    meta.charterName = String(document, "charterName");
    meta.difficultyName = String(document, "difficultyName");
    meta.songDescription = String(document, "songDescription");
    if (const rapidjson::Value* colour = Present(document, "difficultyColor")) {
        if (!colour->IsObject()) throw ChartError("\"difficultyColor\" must be an object of r, g, b and a");
        // A channel that is left out stays at 0, so {"r": 1} reads as 1, 0, 0, 0. A null channel
        // is refused here, unlike a null colour, because the member is looked up directly. Whole
        // numbers and fractions both pass.
        auto channel = [&](const char* key, float& out) {
            const auto found = colour->FindMember(key);
            if (found == colour->MemberEnd()) return;
            if (!found->value.IsNumber()) throw ChartError(std::string("\"difficultyColor.") + key + "\" must be a number");
            out = static_cast<float>(found->value.GetDouble());
        };
        channel("r", meta.difficultyColor.r);
        channel("g", meta.difficultyColor.g);
        channel("b", meta.difficultyColor.b);
        channel("a", meta.difficultyColor.a);
    }
    // Missing leaves the default of 2; null, a fraction and even 2.0 are refused, since none of
    // them is stored as an integer.
    if (const auto version = document.FindMember("formatVersion"); version != document.MemberEnd()) {
        if (!version->value.IsInt()) throw ChartError("\"formatVersion\" must be a 32-bit integer");
        meta.formatVersion = version->value.GetInt();
    }
    return meta;
}

// Fills only the fields that come from JSON; the paths, the cover and the bundle data stay at
// their defaults.
SongMetaV2 ReadSongMetaV2(std::string_view json) {
    const rapidjson::Document document = Parse(json);
    SongMetaV2 meta;
    meta.songName = String(document, "Song Name");
    meta.characterName = String(document, "Song Character");
    meta.songDescription = String(document, "Song Description");
    meta.stage = String(document, "Stage");
    if (const rapidjson::Value* list = Present(document, "Song Difficulties")) {
        if (!list->IsArray()) throw ChartError("\"Song Difficulties\" must be a list of strings or null");
        // Set before the loop so that [] is kept as an empty list, which is written back as [] and
        // not as null.
        meta.difficulties.emplace();
        for (const auto& name : list->GetArray()) {
            // A null element is an error here, although the list itself may be null.
            if (!name.IsString()) throw ChartError("\"Song Difficulties\" must hold strings only");
            meta.difficulties->emplace_back(name.GetString(), name.GetStringLength());
        }
    }
    return meta;
}

// Parses the whole text, so broken JSON throws before any form is chosen. {"Stage": null} is
// current, while {} and a mixture of both forms are old.
MetaForm DetectMetaForm(std::string_view json) {
    const rapidjson::Document document = Parse(json);
    const bool current = HasAny(document, {"Song Name", "Song Character", "Song Difficulties", "Song Description", "Stage"});
    const bool old = HasAny(document, {"songName", "authorName", "charterName", "difficultyName", "difficultyColor",
                                       "songDescription", "formatVersion"});
    return current && !old ? MetaForm::Current : MetaForm::Old;
}

// Writes all five keys even when nothing is set, so DetectMetaForm takes the result as current.
std::string WriteSongMetaV2(const SongMetaV2& meta) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("Song Name");
    WriteOptional(writer, meta.songName);
    writer.Key("Song Character");
    WriteOptional(writer, meta.characterName);
    writer.Key("Song Difficulties");
    if (meta.difficulties) {
        writer.StartArray();
        for (const auto& name : *meta.difficulties) writer.String(name.data(), static_cast<rapidjson::SizeType>(name.size()));
        writer.EndArray();
    } else {
        writer.Null();
    }
    writer.Key("Song Description");
    WriteOptional(writer, meta.songDescription);
    writer.Key("Stage");
    WriteOptional(writer, meta.stage);
    writer.EndObject();
    // Taken by size from the buffer, which goes away with this function.
    return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace Vyxora
